#pragma once
// Connects the services that the scene model and the ray tracer reach through replaceable
// functions to the real ones: the message box and text input of the dialog kit, the progress
// window "STATUS", the wait cursor, the program's string table and its profile section.
// Velorin and Quastrel call it once at start, after their application object exists.

// programmName is the running program's name, which is also its own profile section.
void DiensteVerbinden(const char* programmName);
