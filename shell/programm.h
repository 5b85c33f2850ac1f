#pragma once
// Program-wide values of the editor, set during the start.

#include <cstdint>

#include "platform/windows.h"

class TEditorEinstellungen;
class THauptWindow;
class TWindowsObject;

// The program's name: application name, frame caption and its own profile section.
inline constexpr const char* kProgrammName = "Velorin";
// The profile section the programs share.
inline constexpr const char* kGemeinsameSektion = "Tessarund";

// The one settings object; null before the application's constructor and after its destructor.
extern TEditorEinstellungen* einstellungen;
// The main window, set when it is created.
extern THauptWindow* hauptFenster;
// The open script window, null while none is open.
extern TWindowsObject* offenesScriptfenster;
// Numbers of the registered messages "ShowHint", "ShowLineNo" and "ShowSel"; 0 until the main
// window is created.
extern UINT wmShowHint;
extern UINT wmShowLineNo;
extern UINT wmShowSel;
