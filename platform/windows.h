#pragma once
// The platform as the system code sees it: types, kernel services, GDI, windows and messages,
// menus, dialogs and controls. No Qt header is reachable from here.

#include "platform/wintypes.h"
#include "platform/kernel/kernel.h"
#include "platform/gdi/gdi.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "platform/user/user.h"
