/*
 * Defines the program-wide values, null or zero until startup sets them.
 */
#include "shell/programm.h"

TEditorEinstellungen* einstellungen = nullptr;
THauptWindow* hauptFenster = nullptr;
TWindowsObject* offenesScriptfenster = nullptr;
UINT wmShowHint = 0;
UINT wmShowLineNo = 0;
UINT wmShowSel = 0;
