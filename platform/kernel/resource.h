#pragma once
// A program's resources: the tables the resource compiler generates from a .rc file, their
// registration as a resource module, and the lookups the user and GDI layers build their
// loaders on (LoadMenu, the dialog manager, LoadBitmap, LoadCursor, LoadIcon).
//
// Each compiled .rc registers one module at static-init time. The first module registered is
// the program's instance: GetModuleHandle(nullptr) and GetProgramInstance() return its handle,
// and that handle is what the program passes as HINSTANCE. All texts are UTF-8.

#include <cstddef>
#include <cstdint>

#include "platform/wintypes.h"

// A resource name is a text or a number made with MAKEINTRESOURCE (a pointer value below
// 0x10000). A text "#123" also means the number 123. Text names compare case-insensitively.
// (MAKEINTRESOURCE and IS_INTRESOURCE come with the basic types.)

namespace rc {

// Name of one resource in the tables: text is null for a numbered resource.
struct ResourceName {
    const char* text; // upper-case as the compiler stores it, or null
    WORD number;
};

// Menu item flags; the bits are those of the platform's MF_ values.
enum MenuItemFlags : UINT {
    kMenuGrayed = 0x0001,    // GRAYED
    kMenuInactive = 0x0002,  // INACTIVE (disabled, drawn normally)
    kMenuChecked = 0x0008,   // CHECKED
    kMenuPopup = 0x0010,     // POPUP: items/itemCount hold the submenu
    kMenuBarBreak = 0x0020,  // MENUBARBREAK
    kMenuBreak = 0x0040,     // MENUBREAK
    kMenuSeparator = 0x0800, // MENUITEM SEPARATOR (text null, id 0)
    kMenuHelp = 0x4000,      // HELP: this and the following top-level items go right
};

// One item of a menu template. Texts keep '&' (mnemonic marker) and the tab character that
// separates a shortcut text, as written in the .rc.
struct MenuItemTemplate {
    const char* text;              // null for a separator
    UINT id;                       // command id (0 for popups and separators)
    UINT flags;                    // MenuItemFlags
    const MenuItemTemplate* items; // submenu of a popup, else null
    int itemCount;
};

// A MENU resource: its top-level items in order (usually all popups).
struct MenuTemplate {
    const MenuItemTemplate* items;
    int itemCount;
};

// One control of a dialog template. Coordinates are dialog units.
struct DialogItemTemplate {
    // "BUTTON", "EDIT", "STATIC", "LISTBOX", "COMBOBOX", "SCROLLBAR" for the short forms and for
    // those names given in CONTROL (upper-cased); any other class text as written ("BorShade").
    const char* className;
    const char* text; // the control's text ("" when none); for ICON the icon's name
    UINT id;          // 16-bit control id as WM_COMMAND carries it (-1 is stored as 0xFFFF)
    DWORD style;      // complete style: WS_CHILD | WS_VISIBLE | the form's defaults | given
    DWORD exStyle;
    int x, y, cx, cy;
};

// A DIALOG resource. Without STYLE the style is WS_POPUP | WS_BORDER | WS_SYSMENU; CAPTION adds
// WS_CAPTION; FONT adds DS_SETFONT.
struct DialogTemplate {
    DWORD style;
    DWORD exStyle;
    int x, y, cx, cy;
    const char* caption;   // null when the template has no CAPTION
    const char* className; // null when no CLASS (else e.g. "BorDlg" as written)
    const char* menuName;  // null when no MENU; a number is written as "#n"
    int pointSize;         // 0 when no FONT (the system font)
    const char* faceName;  // null when no FONT
    const DialogItemTemplate* items;
    int itemCount;
};

// A BITMAP, CURSOR or ICON resource: the image file's bytes (BMP or XPM) as stored beside the
// .rc. For cursors the hotspot comes from the XPM header (0, 0 when it gives none).
struct ImageResource {
    const unsigned char* bytes;
    std::size_t size;
    int hotspotX;
    int hotspotY;
};

struct StringEntry {
    WORD id;
    const char* text;
};
struct MenuEntry {
    ResourceName name;
    const MenuTemplate* menu;
};
struct DialogEntry {
    ResourceName name;
    const DialogTemplate* dialog;
};
struct ImageEntry {
    ResourceName name;
    const ImageResource* image;
};

// What the compiler generates for one .rc file. Strings are sorted by id.
struct ResourceModule {
    const char* name; // the .rc file's base name, e.g. "velorin"
    const StringEntry* strings;
    int stringCount;
    const MenuEntry* menus;
    int menuCount;
    const DialogEntry* dialogs;
    int dialogCount;
    const ImageEntry* bitmaps;
    int bitmapCount;
    const ImageEntry* cursors;
    int cursorCount;
    const ImageEntry* icons;
    int iconCount;
};

// Registers a module and returns its instance handle (values from 0x0201 on). The generated
// source calls this at static-init time; registering the same module twice returns its handle.
HINSTANCE RegisterResourceModule(const ResourceModule* module);

// Instance of the first module registered (0x0200 when none is registered: a valid instance
// without resources).
HINSTANCE GetProgramInstance();
// The module of an instance; null for an unknown instance.
const ResourceModule* FindResourceModule(HINSTANCE instance);
// Handle of the module with this name (case-insensitive); 0 when none.
HINSTANCE FindResourceModuleByName(LPCSTR name);

// Lookups by name or number (MAKEINTRESOURCE, "#n" or a text). Null when not found or when
// the instance is unknown; 0 is not a program instance (the caller handles system resources).
const MenuTemplate* FindMenuTemplate(HINSTANCE instance, LPCSTR name);
const DialogTemplate* FindDialogTemplate(HINSTANCE instance, LPCSTR name);
const ImageResource* FindBitmapResource(HINSTANCE instance, LPCSTR name);
const ImageResource* FindCursorResource(HINSTANCE instance, LPCSTR name);
const ImageResource* FindIconResource(HINSTANCE instance, LPCSTR name);
const char* FindStringResource(HINSTANCE instance, UINT id); // null when absent

// The bitmap lookup in the form the GDI layer registers (SetBitmapResourceLookup).
bool LookupBitmapBytes(HINSTANCE instance, LPCSTR name, const void** bytes, std::size_t* size);
// The cursor (icon false) or icon lookup in the form the window layer registers
// (SetCursorResourceLookup). An XPM cursor carries its hotspot in its header.
bool LookupCursorBytes(HINSTANCE instance, LPCSTR name, bool icon, const void** bytes,
                       std::size_t* size);

// True when name (a text or MAKEINTRESOURCE value) names this table entry.
bool NameMatches(const ResourceName& entry, LPCSTR name);

} // namespace rc

// Copies string id into buffer, cut to size - 1 bytes (never inside a UTF-8 character), and
// returns the number of bytes copied; 0 (and an empty buffer) when the string is absent.
int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);
