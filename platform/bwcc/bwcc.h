#pragma once
// Our look-alikes of the Borland custom controls, as window classes for dialog templates:
//   "BorDlg"   dialog class: light grey background; its procedure ends in DefDlgProc
//   "BorShade" group frames, dips and bars (BSS_ styles below)
//   "BorBtn"   push buttons drawn bevelled; ids 1 (IDOK) and 2 (IDCANCEL) show a check mark /
//              a cross beside the text; bitmap buttons take their pictures by BBM_SETBITS
//   "BorCheck", "BorRadio"  check and radio boxes answering the BM_ messages
// Class names compare case-insensitively ("BORDLG" works too).

#include "platform/wintypes.h"

// Registers the classes once (later calls do nothing). The application does it at its start;
// LoadLibrary("BWCC.DLL") stands for the library load itself.
void RegisterBwccClasses();

// The version of the control library, as the original returns it.
WORD BWCCGetVersion();

// BorShade styles (the low bits of the window style)
constexpr DWORD BSS_GROUP = 0x0001;   // recessed group frame (a caption is drawn in its top edge)
constexpr DWORD BSS_HDIP = 0x0002;    // horizontal dip line
constexpr DWORD BSS_VDIP = 0x0003;    // vertical dip line
constexpr DWORD BSS_HBUMP = 0x0004;   // horizontal raised line
constexpr DWORD BSS_VBUMP = 0x0005;   // vertical raised line
constexpr DWORD BSS_DLGAREA = 0x0006; // the dialog's grey area
constexpr DWORD BSS_RGROUP = 0x0007;  // raised frame
constexpr DWORD BSS_TYPEMASK = 0x000F;

// BorBtn: a bitmap button has BBS_BITMAP; the three pictures come by BBM_SETBITS with
// lParam a pointer to three HBITMAP values (normal, pressed, focused).
constexpr DWORD BBS_BITMAP = 0x8000;
constexpr UINT BBM_SETBITS = 0x0400 + 14;
