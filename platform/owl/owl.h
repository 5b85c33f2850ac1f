#pragma once
// The class library as system code includes it: windows, dialogs, MDI, controls, scroller,
// file and input dialogs, and the look-alike custom controls.

#include "platform/bwcc/bwcc.h"
#include "platform/owl/application.h"
#include "platform/owl/controls.h"
#include "platform/owl/dialog.h"
#include "platform/owl/file_dialog.h"
#include "platform/owl/input_dialog.h"
#include "platform/owl/mdi.h"
#include "platform/owl/response.h"
#include "platform/owl/scroller.h"
#include "platform/owl/window.h"
#include "platform/owl/windows_object.h"
#include "platform/windows.h"
