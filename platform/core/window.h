/*
 * Declares a Windows-style window API as constants, plain structs and free functions, with no
 * window objects exposed to the caller. A program fills a WNDCLASS, registers it, then creates
 * windows by class name and gets an HWND that the later calls take. The creation arguments travel
 * to the window procedure in a CREATESTRUCT. From then on control runs through the message loop:
 * GetMessage, TranslateMessage, DispatchMessage, and so back into the window procedure, with
 * DefWindowProc for what it leaves alone. Painting hangs on the same loop, since invalidating an
 * area leads to WM_PAINT, answered between BeginPaint and EndPaint.
 */
#pragma once
// Windows: classes, creation, geometry, the message queue, input, timers, capture, painting.
// Every HWND is a 16-bit handle into the window table. The layer starts the application
// instance on first use; programs never see Qt.

#include <cstddef>

#include "platform/core/messages.h"
#include "platform/wintypes.h"

// Class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// Window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Test it as (style & WS_CAPTION) == WS_CAPTION. A plain nonzero test is also true for a window
// that has only WS_BORDER or only WS_DLGFRAME.
constexpr DWORD WS_CAPTION = 0x00C00000; // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Same bit as WS_GROUP, as WS_MAXIMIZEBOX is the same as WS_TABSTOP. The bit means a box on a
// captioned window and dialog navigation on a control, so look at the kind of window before
// reading it.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Zero, like WS_OVERLAPPED, so no bit test can find it; an overlapped window is one with neither
// WS_POPUP nor WS_CHILD.
constexpr DWORD WS_TILED = WS_OVERLAPPED;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
// Works out to 0x80880000. WS_CAPTION needs WS_DLGFRAME as well, so this style alone gives a
// border but no caption.
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;

// The top bit of a 32-bit int, so a large negative number. Compare for it before doing arithmetic
// on a position or size, because adding an offset would hide the marker.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// ShowWindow
constexpr int SW_HIDE = 0;
// These are commands, not bits: 3 is maximized, not 1 and 2 together. Compare them with ==.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos
constexpr UINT SWP_NOSIZE = 0x0001;
// The SWP_NO flags say what to leave alone, so flags of 0 move, size and reorder all at once. To
// show a window and nothing else, pass NOSIZE | NOMOVE | NOZORDER | SHOWWINDOW, which is 0x0047.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
// The four HWND_ values share the HWND type with real windows. A window given handle 1, 0xFFFE or
// 0xFFFF could not be told from a marker in SetWindowPos.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
constexpr HWND HWND_TOPMOST = 0xFFFF;   // (HWND)-1
constexpr HWND HWND_NOTOPMOST = 0xFFFE; // (HWND)-2

// GetWindow
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// Window and class words. Extra bytes count double here: a Win16 4-byte slot holds a pointer,
// so GetWindowLong/SetWindowLong at offset n use the pointer-sized slot n of cbWndExtra bytes.
constexpr int GWL_WNDPROC = -4;
// The named indexes are negative so that they can't collide with offsets into the extra bytes,
// which start at 0.
constexpr int GWW_HINSTANCE = -6;
constexpr int GWW_HWNDPARENT = -8;
constexpr int GWW_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
// Class indexes reuse numbers of the window indexes: -8 is also GWW_HWNDPARENT, -12 is GWW_ID, -16
// is GWL_STYLE and -20 is GWL_EXSTYLE. A GCW_ index given to a GetWindow function therefore names
// another field without any compile error.
constexpr int GCL_MENUNAME = -8;
constexpr int GCW_HBRBACKGROUND = -10;
constexpr int GCW_HCURSOR = -12;
constexpr int GCW_HICON = -14;
constexpr int GCW_HMODULE = -16;
constexpr int GCW_CBWNDEXTRA = -18;
constexpr int GCW_CBCLSEXTRA = -20;
constexpr int GCL_WNDPROC = -24;
constexpr int GCW_STYLE = -26;

// PeekMessage
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// System metrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYKANJIWINDOW = 18;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_DEBUG = 22;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_MENUDROPALIGNMENT = 40;
// One more than the highest index, 40, so it is a bound and not a metric. The range has a gap: 24
// to 27 have no name here.
constexpr int SM_CMETRICS = 41;

// Standard cursors and icons (numbers made with MAKEINTRESOURCE)
constexpr WORD IDC_ARROW_ID = 32512;
constexpr WORD IDC_IBEAM_ID = 32513;
constexpr WORD IDC_WAIT_ID = 32514;
constexpr WORD IDC_CROSS_ID = 32515;
constexpr WORD IDC_UPARROW_ID = 32516;
constexpr WORD IDC_SIZE_ID = 32640;
constexpr WORD IDC_ICON_ID = 32641;
constexpr WORD IDC_SIZENWSE_ID = 32642;
constexpr WORD IDC_SIZENESW_ID = 32643;
constexpr WORD IDC_SIZEWE_ID = 32644;
constexpr WORD IDC_SIZENS_ID = 32645;
// A macro rather than a constexpr because MAKEINTRESOURCE casts the number to a string pointer,
// which is not allowed in a constant expression. The result carries a number and must not be read
// as text.
#define IDC_ARROW MAKEINTRESOURCE(IDC_ARROW_ID)
#define IDC_IBEAM MAKEINTRESOURCE(IDC_IBEAM_ID)
#define IDC_WAIT MAKEINTRESOURCE(IDC_WAIT_ID)
#define IDC_CROSS MAKEINTRESOURCE(IDC_CROSS_ID)
#define IDC_UPARROW MAKEINTRESOURCE(IDC_UPARROW_ID)
#define IDC_SIZE MAKEINTRESOURCE(IDC_SIZE_ID)
#define IDC_ICON MAKEINTRESOURCE(IDC_ICON_ID)
#define IDC_SIZENWSE MAKEINTRESOURCE(IDC_SIZENWSE_ID)
#define IDC_SIZENESW MAKEINTRESOURCE(IDC_SIZENESW_ID)
#define IDC_SIZEWE MAKEINTRESOURCE(IDC_SIZEWE_ID)
#define IDC_SIZENS MAKEINTRESOURCE(IDC_SIZENS_ID)
// Icon numbers overlap the cursor numbers: 32512 is both the application icon and the arrow
// cursor. Only the choice of LoadIcon or LoadCursor tells them apart, which is also why
// CursorResourceLookup takes an icon flag.
constexpr WORD IDI_APPLICATION_ID = 32512;
constexpr WORD IDI_HAND_ID = 32513;
constexpr WORD IDI_QUESTION_ID = 32514;
constexpr WORD IDI_EXCLAMATION_ID = 32515;
constexpr WORD IDI_ASTERISK_ID = 32516;
#define IDI_APPLICATION MAKEINTRESOURCE(IDI_APPLICATION_ID)
#define IDI_HAND MAKEINTRESOURCE(IDI_HAND_ID)
#define IDI_QUESTION MAKEINTRESOURCE(IDI_QUESTION_ID)
#define IDI_EXCLAMATION MAKEINTRESOURCE(IDI_EXCLAMATION_ID)
#define IDI_ASTERISK MAKEINTRESOURCE(IDI_ASTERISK_ID)

// MessageBeep kinds (also MessageBox icon flags)
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
// The icon kinds are values in one hex digit, not separate bits: 0x30 contains both 0x10 and 0x20.
// Mask with 0x00F0 and compare, or an exclamation also passes as a hand.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;

// InvalidateRect and friends: rect 0 means the whole client area.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_UPDATENOW = 0x0100;

// Describes a class for RegisterClass. The two names are bare pointers, so copying the struct does
// not copy the text.
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    // The + 1 keeps system colour 0 apart from 0, which means no background brush and leaves
    // erasing to the window itself.
    HBRUSH hbrBackground = 0; // a brush, or COLOR_xxx + 1
    LPCSTR lpszMenuName = nullptr;
    LPCSTR lpszClassName = nullptr;
};
using LPWNDCLASS = WNDCLASS*;

// Carries the arguments of CreateWindowEx to WM_NCCREATE and WM_CREATE through lParam. The fields
// run in the reverse order of the parameters, so cy comes before cx and y before x; positional
// initialisers are easily swapped.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = 0;
    // For a WS_CHILD window this holds the control's id instead of a menu, the number that
    // GetDlgItem searches for.
    HMENU hMenu = 0;
    HWND hwndParent = 0;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    // Signed, unlike the DWORD style parameter. With a 32-bit LONG, WS_POPUP makes it negative, so
    // convert to DWORD before comparing or shifting; testing with & works either way.
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// Filled by BeginPaint and handed back unchanged to EndPaint, so keep one instance for the whole
// WM_PAINT.
struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE; // TRUE: the background was not erased, the painter must do it
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[16] = {};
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Passed with WM_GETMINMAXINFO for the window procedure to edit in place. The Max fields rule the
// maximized window, the Track fields how far the user can drag the border.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// Mirrors the arguments of SetWindowPos. Read flags first: with SWP_NOMOVE x and y carry no
// request, and with SWP_NOSIZE neither do cx and cy.
struct WINDOWPOS {
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// Window classes
ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);
LONG_PTR GetClassLong(HWND hwnd, int index);
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value);

// Creation and destruction
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// param arrives as lpCreateParams. The window procedure runs before this returns, so code handling
// WM_CREATE must use its own hwnd argument, not the variable that will receive the result.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Procedures
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// For subclassing: pass the procedure that SetWindowLong returned for GWL_WNDPROC, so unhandled
// messages still reach the earlier one.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLong(HWND hwnd, int index);
// Returns the previous value. LONG_PTR is needed because GWL_WNDPROC holds a pointer, which the
// Word functions would cut to 16 bits.
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);

// Visibility, state, text
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable); // returns TRUE if it was disabled before
BOOL IsWindowEnabled(HWND hwnd);
void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
// Does not count the terminating null, whereas the size given to GetWindowText does; allocate the
// length plus 1.
int GetWindowTextLength(HWND hwnd);

// Geometry. Child positions are in the parent's client coordinates, others in screen ones.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
void GetWindowRect(HWND hwnd, RECT* rect); // screen coordinates
// Left and top are 0, so right and bottom are the width and height.
void GetClientRect(HWND hwnd, RECT* rect);
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Grows a wanted client rectangle to the outer window, so left and top may turn negative. Take the
// size as right - left and bottom - top.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
int GetSystemMetrics(int index);
BOOL BringWindowToTop(HWND hwnd);

// Relations
HWND GetParent(HWND hwnd); // the parent of a child, the owner of a popup
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT relation);
HWND GetDesktopWindow();
BOOL IsChild(HWND parent, HWND hwnd);
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);

// Activation and focus
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND GetFocus();
HWND SetFocus(HWND hwnd); // 0 removes the focus; returns the previous focus window

// Messages and the queue
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so a pointer in lParam must not refer to a local of the
// caller.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Returns FALSE on WM_QUIT, which ends the loop after PostQuitMessage. Passing 0 for both first
// and last turns the message filter off.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Call before DispatchMessage: it leaves msg as it is and queues a separate WM_CHAR.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
UINT RegisterWindowMessage(LPCSTR name);
BOOL InSendMessage();
// For x = 100 and y = 50 the value is 0x00320064. Sign-extend each half, since a screen to the
// left or above gives negative coordinates.
DWORD GetMessagePos(); // MAKELONG(x, y) in screen coordinates
LONG GetMessageTime();

// Timers
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// Mouse and keyboard
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();
// Test with & 0x8000 rather than < 0: as an int, 0x8001 is 32769 and positive.
int GetKeyState(int virtualKey); // bit 15: down; bit 0: toggled
int GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
void ClipCursor(const RECT* rect);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Moves a counter up or down and the cursor shows while it is at least 0, so each hide needs its
// own show.
int ShowCursor(BOOL show);
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyCursor(HCURSOR cursor);
BOOL DestroyIcon(HICON icon);
BOOL MessageBeep(UINT kind);
DWORD GetTickCount();
DWORD GetCurrentTime();

// Cursor and icon resources. LoadCursor/LoadIcon ask the registered lookup for the raw file
// bytes of a CURSOR/ICON resource (a .cur/.ico file, or an XPM text; the name may be a number
// made with MAKEINTRESOURCE). Without a lookup, or when it fails, only the standard cursors load.
using CursorResourceLookup = bool (*)(HINSTANCE instance, LPCSTR name, bool icon,
                                      const void** bytes, std::size_t* size);
// The lookup is a plain function pointer, so a lambda with captures does not fit. Its signature
// offers no way to release the bytes, so they remain the lookup's to manage.
void SetCursorResourceLookup(CursorResourceLookup lookup);

// Painting
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
void UpdateWindow(HWND hwnd);
// Also validates the update region. A WM_PAINT handler that skips it gets WM_PAINT again and
// again.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Pair with ReleaseDC; EndPaint is only for a DC from BeginPaint.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc); // 1 when the DC was the window's, else 0
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL LockWindowUpdate(HWND hwnd);

// Rectangle helpers
BOOL SetRect(RECT* rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* rect);
BOOL CopyRect(RECT* dest, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
// Right and bottom lie outside: in {0, 0, 10, 10} the point (9, 9) is inside and (10, 10) is not.
BOOL PtInRect(const RECT* rect, POINT point);
BOOL OffsetRect(RECT* rect, int dx, int dy);
// Moves all four sides, so sizes change by twice the amount: {10, 10, 20, 20} by 2 and 3 becomes
// {8, 7, 22, 23}. Negative values shrink.
BOOL InflateRect(RECT* rect, int dx, int dy);
// {0, 0, 10, 10} and {5, 5, 15, 15} give {5, 5, 10, 10}. Without overlap dest becomes empty and
// the result is FALSE.
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
// Gives the smallest rectangle around both, so it can cover points that lie in neither. An empty
// source is ignored.
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
