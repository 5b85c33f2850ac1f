#pragma once
// The fatal stop when memory runs out: a system message box, then the program ends with a
// non-zero status. Installed as the new handler, so every failed allocation ends here.

[[noreturn]] void SpeicherFehler();
// Installs SpeicherFehler as the new handler and keeps a reserve that is freed before the
// message is shown, so that the message box itself can be made.
void InstalliereSpeicherFehler();

// The program's exit status after an out-of-memory stop.
inline constexpr int kSpeicherFehlerStatus = 3;
