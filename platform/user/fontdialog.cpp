// The font chooser: a modal dialog of ours over the faces the GDI layer draws.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/user/user_internal.h"

namespace platform::user {
namespace {

// The template in ChooseFont, chooserProc and current all find the controls by these ids, and the
// test uses 1136 to 1138 as plain numbers, so a change here has to be made there too.
constexpr int FaceBox = 1136;
constexpr int StyleBox = 1137;
constexpr int SizeBox = 1138;
constexpr int Sample = 1092;
constexpr int ApplyButton = 1026;

// Offered in every case; MoreFaces joins them only when the caller does not set CF_TTONLY.
const char* const Faces[] = {"Arial", "Courier New", "Times New Roman"};
const char* const MoreFaces[] = {"System", "Helv", "Courier", "Tms Rmn"};
// The order is a bit code: bit 0 of the index is italic, bit 1 is bold, so "Fett Kursiv" is 3.
// styleIndex and current both count on it, and the style box must stay without CBS_SORT to keep
// it.
const char* const Styles[] = {"Standard", "Kursiv", "Fett", "Fett Kursiv"};
const int Sizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// Lives on the stack of ChooseFont and reaches chooserProc as a plain pointer, so it must outlast
// the dialog window.
struct Chooser {
    CHOOSEFONT* cf;
    LOGFONT font;   // what the dialog started from
    int points = 0; // its size in points
    // A box is read back only once its flag is set. That keeps start values the boxes cannot
    // express: weight 900 shows as "Fett", but comes back as 900 and not as FW_BOLD.
    bool faceChanged = false, styleChanged = false, sizeChanged = false;
    // Owned here: showSample replaces it and WM_DESTROY deletes the last one.
    HFONT sampleFont = 0;
    LOGFONT chosen{}; // read from the boxes on Ok
    int chosenPoints = 0;
};

// Computes a * b / c rounded to the nearest integer, halves away from zero, for a positive c. The
// product is formed in 64 bits so that it cannot overflow. 10 points give (960 + 36) / 72 = 13
// pixels.
int mulDiv(int a, int b, int c) {
    long long v = static_cast<long long>(a) * b;
    return static_cast<int>(v >= 0 ? (v + c / 2) / c : (v - c / 2) / c);
}

// The point size of a LOGFONT height (cell heights count without the internal leading).
int pointsOf(const LOGFONT& lf) {
    // A negative height is the character height without leading, taken at 96 dots per inch: -32
    // gives 24 points.
    if (lf.lfHeight < 0) return mulDiv(-lf.lfHeight, 72, 96);
    if (lf.lfHeight == 0) return 10;
    // A positive height is that of the whole cell, and its leading is known only once the font is
    // realised, so the font is selected into a memory DC and measured.
    HFONT f = CreateFontIndirect(&lf);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The font has to be out of the DC before it is deleted, hence the order of these three calls.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(f);
    return mulDiv(tm.tmHeight - tm.tmInternalLeading, 72, 96);
}

// Index into Styles. Semibold and heavier count as bold: weight 900 upright gives 2, weight 400
// italic gives 1.
int styleIndex(const LOGFONT& lf) {
    return (lf.lfWeight >= FW_SEMIBOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0);
}

// The font as chosen so far: the start values where the user changed nothing.
LOGFONT current(HWND dialog, const Chooser& c, int* points) {
    // Starting from a copy carries over the fields that have no box of their own.
    LOGFONT lf = c.font;
    char text[LF_FACESIZE];
    if (c.faceChanged) {
        GetDlgItemText(dialog, FaceBox, text, sizeof text);
        // Cleared first so that no tail of a longer start name stays behind the new one.
        std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
        copyText(QByteArray(text), lf.lfFaceName, LF_FACESIZE);
    }
    if (c.styleChanged) {
        int s = static_cast<int>(SendDlgItemMessage(dialog, StyleBox, CB_GETCURSEL, 0, 0));
        // Without a selection the index is negative, and its bits would read as bold italic;
        // weight and slant then stay as they were.
        if (s >= 0) {
            lf.lfWeight = (s & 2) ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = (s & 1) ? 1 : 0;
        }
    }
    *points = c.points;
    if (c.sizeChanged) {
        BOOL ok = FALSE;
        int p = static_cast<int>(GetDlgItemInt(dialog, SizeBox, &ok, FALSE));
        // Empty text, text that is no number, 0 and anything above 999 leave both the points and
        // the height at their start values, so the two stay in step.
        if (ok && p > 0 && p <= 999) {
            *points = p;
            // Negative, to ask for the character height: 24 points become -32, which pointsOf
            // turns back into 24.
            lf.lfHeight = -mulDiv(p, 96, 72);
            // A width chosen for the old height would distort the new one; 0 lets the font mapper
            // pick a matching width.
            lf.lfWidth = 0;
        }
    }
    return lf;
}

// Rebuilds the sample from the present state of the boxes. The control is given the new font
// before the old one is deleted, because WM_SETFONT does not hand over ownership and the control
// must not be left with a dead handle.
void showSample(HWND dialog, Chooser& c) {
    int points = 0;
    LOGFONT lf = current(dialog, c, &points);
    HFONT f = CreateFontIndirect(&lf);
    SendDlgItemMessage(dialog, Sample, WM_SETFONT, f, TRUE);
    if (c.sampleFont) DeleteObject(c.sampleFont);
    c.sampleFont = f;
}

BOOL chooserProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages can arrive before WM_INITDIALOG has stored the pointer, so the other branches test
    // c before using it.
    auto* c = reinterpret_cast<Chooser*>(GetWindowLong(dialog, DWL_USER));
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLong(dialog, DWL_USER, lParam);
        c = reinterpret_cast<Chooser*>(lParam);
        HWND faces = GetDlgItem(dialog, FaceBox);
        for (const char* f : Faces)
            SendMessage(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
        if (!(c->cf->Flags & CF_TTONLY))
            for (const char* f : MoreFaces)
                SendMessage(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
        // A start face that is missing from the list is added, so that the user can return to it
        // after trying another. The comparison ignores case, and an empty name adds nothing.
        if (c->font.lfFaceName[0] && SendMessage(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(c->font.lfFaceName)) < 0)
            SendMessage(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c->font.lfFaceName));
        SetWindowText(faces, c->font.lfFaceName);
        HWND styles = GetDlgItem(dialog, StyleBox);
        for (const char* s : Styles)
            SendMessage(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendMessage(styles, CB_SETCURSEL, styleIndex(c->font), 0);
        HWND sizes = GetDlgItem(dialog, SizeBox);
        for (int s : Sizes) {
            // CF_LIMITSIZE trims the offered list, both limits included.
            if ((c->cf->Flags & CF_LIMITSIZE) && (s < c->cf->nSizeMin || s > c->cf->nSizeMax))
                continue;
            std::string t = std::to_string(s);
            SendMessage(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
        }
        // Set as text and not as a selection, since the start size need not be one of the entries.
        SetDlgItemInt(dialog, SizeBox, static_cast<UINT>(c->points), FALSE);
        if (!(c->cf->Flags & CF_APPLY)) ShowWindow(GetDlgItem(dialog, ApplyButton), SW_HIDE);
        // From here on a set flag means a change made after the boxes were filled. This has to
        // precede showSample, which reads the flags through current.
        c->faceChanged = c->styleChanged = c->sizeChanged = false;
        showSample(dialog, *c);
        return TRUE;
    }
    case WM_COMMAND: {
        if (!c) return FALSE;
        // In this message layout wParam is the bare control id and the high word of lParam is the
        // notification code.
        WORD code = HIWORD(lParam);
        switch (wParam) {
        case FaceBox:
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
                c->faceChanged = true;
                // current reads the text of the box, so a picked entry is copied there first.
                // Typed text is already in place.
                if (code == CBN_SELCHANGE) {
                    int i =
                        static_cast<int>(SendDlgItemMessage(dialog, FaceBox, CB_GETCURSEL, 0, 0));
                    char text[LF_FACESIZE] = {};
                    // CB_GETLBTEXT is told no buffer size, so the length is checked beforehand; an
                    // entry that does not fit leaves text empty.
                    if (i >= 0 &&
                        SendDlgItemMessage(dialog, FaceBox, CB_GETLBTEXTLEN, i, 0) < LF_FACESIZE)
                        SendDlgItemMessage(dialog, FaceBox, CB_GETLBTEXT, i,
                                           reinterpret_cast<LPARAM>(text));
                    SetDlgItemText(dialog, FaceBox, text);
                }
                showSample(dialog, *c);
            }
            return TRUE;
        case StyleBox:
            if (code == CBN_SELCHANGE) {
                c->styleChanged = true;
                showSample(dialog, *c);
            }
            return TRUE;
        case SizeBox:
            if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) {
                c->sizeChanged = true;
                if (code == CBN_SELCHANGE) {
                    int i =
                        static_cast<int>(SendDlgItemMessage(dialog, SizeBox, CB_GETCURSEL, 0, 0));
                    // The entries come from Sizes and have at most two digits, so they fit without
                    // a length check.
                    char text[16] = {};
                    if (i >= 0)
                        SendDlgItemMessage(dialog, SizeBox, CB_GETLBTEXT, i,
                                           reinterpret_cast<LPARAM>(text));
                    SetDlgItemText(dialog, SizeBox, text);
                }
                showSample(dialog, *c);
            }
            return TRUE;
        case IDOK: {
            BOOL ok = FALSE;
            GetDlgItemInt(dialog, SizeBox, &ok, FALSE);
            // An untouched size is not checked, since current would not read it anyway.
            if (c->sizeChanged && !ok) {
                MessageBox(dialog, "Die Größe muss eine Zahl sein.", "Schriftart",
                           MB_OK | MB_ICONEXCLAMATION);
                // Returning without EndDialog keeps the dialog open for another try.
                return TRUE;
            }
            char face[LF_FACESIZE];
            GetDlgItemText(dialog, FaceBox, face, sizeof face);
            if ((c->cf->Flags & CF_FORCEFONTEXIST) && !face[0]) {
                MessageBox(dialog, "Es gibt keine Schriftart dieses Namens.", "Schriftart",
                           MB_OK | MB_ICONEXCLAMATION);
                return TRUE;
            }
            // Read while the boxes still exist; ChooseFont picks up the result after the dialog
            // has ended.
            c->chosen = current(dialog, *c, &c->chosenPoints);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        case IDCANCEL:
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        default:
            return FALSE;
        }
    }
    case WM_DESTROY:
        if (c && c->sampleFont) {
            // The sample lets go of the font before it is deleted.
            SendDlgItemMessage(dialog, Sample, WM_SETFONT, 0, FALSE);
            DeleteObject(c->sampleFont);
            c->sampleFont = 0;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace
} // namespace platform::user

using namespace platform::user;

// Runs the dialog and returns TRUE only for Ok. On a null record, a failed creation or a cancel it
// returns FALSE and leaves the caller's LOGFONT as it was.
BOOL ChooseFont(CHOOSEFONT* cf) {
    if (!cf || !cf->lpLogFont) return FALSE;
    ensureUserClasses();
    Chooser c{cf, LOGFONT{}};
    if (cf->Flags & CF_INITTOLOGFONTSTRUCT) {
        c.font = *cf->lpLogFont;
        // The caller's name may fill the array without a terminator, and the code below treats it
        // as a C string.
        c.font.lfFaceName[LF_FACESIZE - 1] = 0;
    } else {
        std::strcpy(c.font.lfFaceName, "Arial");
        // 10 points, which is a height of -13.
        c.font.lfHeight = -mulDiv(10, 96, 72);
        c.font.lfWeight = FW_NORMAL;
    }
    c.points = pointsOf(c.font);

    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    // The heights of the combo boxes include their drop-down lists; the combo box cuts itself to
    // one line in WM_CREATE. Items with the id 0xFFFF are not addressed by chooserProc.
    const rc::DialogItemTemplate items[] = {
        {"STATIC", "&Schriftart:", 0xFFFF, child | SS_LEFT, 0, 6, 4, 90, 8},
        {"COMBOBOX", "", FaceBox,
         child | WS_TABSTOP | WS_GROUP | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL, 0, 6, 14, 94, 70},
        {"STATIC", "Schrift&stil:", 0xFFFF, child | SS_LEFT, 0, 106, 4, 60, 8},
        {"COMBOBOX", "", StyleBox, child | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 0, 106, 14, 64,
         60},
        {"STATIC", "&Größe:", 0xFFFF, child | SS_LEFT, 0, 176, 4, 36, 8},
        {"COMBOBOX", "", SizeBox, child | WS_TABSTOP | WS_GROUP | CBS_DROPDOWN | WS_VSCROLL, 0, 176,
         14, 36, 70},
        {"BUTTON", "Muster", 0xFFFF, child | BS_GROUPBOX | WS_GROUP, 0, 6, 32, 206, 44},
        {"STATIC", "AaBbYyZz", Sample, child | SS_CENTER | SS_NOPREFIX, 0, 12, 44, 194, 28},
        {"BUTTON", "OK", IDOK, child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 220, 6, 44, 14},
        {"BUTTON", "Abbrechen", IDCANCEL, child | WS_TABSTOP | BS_PUSHBUTTON, 0, 220, 24, 44, 14},
        {"BUTTON", "Ü&bernehmen", ApplyButton, child | WS_TABSTOP | BS_PUSHBUTTON, 0, 220, 42, 44,
         14},
    };
    rc::DialogTemplate t{};
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.x = 12;
    t.y = 12;
    t.cx = 270;
    t.cy = 82;
    t.caption = "Schriftart";
    t.items = items;
    t.itemCount = static_cast<int>(std::size(items));
    HWND owner = cf->hwndOwner;
    // Climbs from a control to its top-level window, as a popup is owned by one of those; the
    // result is null if the chain ends first.
    while (owner && (GetWindowLong(owner, GWL_STYLE) & WS_CHILD))
        owner = GetParent(owner);
    HWND dialog =
        createDialogIndirect(0, t, owner, chooserProc, reinterpret_cast<LPARAM>(&c), true);
    if (!dialog) return FALSE;
    // Blocks until EndDialog, which keeps c alive for chooserProc. The test registers its answers
    // under this same name.
    int result = runModalDialog(dialog, "ChooseFont");
    if (result != IDOK) return FALSE;
    const LOGFONT& chosen = c.chosen;
    *cf->lpLogFont = chosen;
    // In tenths of a point: 24 points are stored as 240.
    cf->iPointSize = c.chosenPoints * 10;
    cf->nFontType = SCREEN_FONTTYPE |
                    (chosen.lfWeight >= FW_SEMIBOLD ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                    (chosen.lfItalic ? ITALIC_FONTTYPE : 0);
    return TRUE;
}
