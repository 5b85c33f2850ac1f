// Control objects over the standard controls.
#include "platform/owl/controls.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/owl/application.h"

// ---- TControl --------------------------------------------------------------------------------

TControl::TControl(TWindowsObject* parent, int id, LPCSTR title, int x, int y, int w, int h,
                   TModule* module)
    : TWindow(parent, title, module) {
    // Runs after TWindow's constructor, so these values replace what it left in Attr. Derived
    // constructors go on from here: TButton adds to the style, while the check box, group box,
    // static, edit, list and scroll bar classes assign their own and so drop WS_GROUP.
    ClearFlag(WB_MDICHILD);
    SetFlags(WB_PREDEFINEDCLASS, TRUE);
    Attr.Id = id;
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
}

TControl::TControl(TWindowsObject* parent, int resourceId, TModule* module)
    : TWindow(parent, nullptr, module) {
    ClearFlag(WB_MDICHILD);
    // The window already comes with the parent's dialog template, so no position or size is
    // needed, and the style stays 0 until Create reads the real one.
    SetFlags(WB_FROMRESOURCE | WB_PREDEFINEDCLASS, TRUE);
    Attr.Id = resourceId;
    Attr.Style = 0;
}

// Gets the window in one of two ways: a control from a resource looks up the existing child of its
// parent by id, and any other control creates a new one from Attr. Both then share the same
// binding steps. A control that already has a window is left as it is and counts as success, so a
// second call does no harm.
BOOL TControl::Create() {
    if (HWindow) return TRUE;
    HWND parent = Parent ? Parent->HWindow : 0;
    HWND hwnd = 0;
    if (IsFlagSet(WB_FROMRESOURCE)) {
        // Without a parent window there is nothing to search, and the control fails with
        // EM_INVALIDCHILD below. The parent's window must therefore exist before its controls are
        // created.
        hwnd = parent ? GetDlgItem(parent, Attr.Id) : 0;
    } else {
        HINSTANCE instance = GetModule() ? GetModule()->hInstance : 0;
        hwnd = CreateWindowEx(Attr.ExStyle, GetClassName(), Title ? Title : "", Attr.Style, Attr.X,
                              Attr.Y, Attr.W, Attr.H, parent, static_cast<HMENU>(Attr.Id), instance,
                              Attr.Param);
    }
    if (!hwnd) {
        Status = EM_INVALIDCHILD;
        return FALSE;
    }
    // Must come before SetupWindow, whose overrides send messages to HWindow, for example to set
    // the text limit of an edit.
    AttachWindow(hwnd);
    // For a resource control this is the first time the style is known. TEdit tests it for
    // ES_MULTILINE and TComboBox for its drop-down kind, and both would choose wrongly with the 0
    // from the constructor.
    Attr.Style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    SetupWindow();
    return TRUE;
}

// ---- Buttons ---------------------------------------------------------------------------------

TButton::TButton(TWindowsObject* parent, int id, LPCSTR text, int x, int y, int w, int h,
                 BOOL isDefault, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
    // Added with |= so that the child, visible, group and tab stop bits from TControl remain.
    Attr.Style |= isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

TButton::TButton(TWindowsObject* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module) {}

// clang-format off
DEFINE_RESPONSE_TABLE(TCheckBox, TButton)
    RESPONSE(NF_FIRST + BN_CLICKED, BNClicked),
END_RESPONSE_TABLE;
// clang-format on

TCheckBox::TCheckBox(TWindowsObject* parent, int id, LPCSTR title, int x, int y, int w, int h,
                     TGroupBox* group, TModule* module)
    : TButton(parent, id, title, x, y, w, h, FALSE, module), Group(group) {
    // Assigned rather than added, because the TButton constructor has already put a push button
    // kind into the style and the kinds cannot be combined.
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
}

TCheckBox::TCheckBox(TWindowsObject* parent, int resourceId, TGroupBox* group, TModule* module)
    : TButton(parent, resourceId, module), Group(group) {}

WORD TCheckBox::GetCheck() {
    return static_cast<WORD>(SendMessage(HWindow, BM_GETCHECK, 0, 0));
}

void TCheckBox::SetCheck(WORD checkFlag) {
    SendMessage(HWindow, BM_SETCHECK, checkFlag, 0);
}

void TCheckBox::Toggle() {
    // Any state other than unchecked, a grayed one included, becomes unchecked.
    SetCheck(GetCheck() == BF_UNCHECKED ? BF_CHECKED : BF_UNCHECKED);
}

// Copies the state to or from one WORD in the caller's buffer. The size is returned for every
// flag, and with a flag other than these two dataPtr is not touched, so it can then be null.
WORD TCheckBox::Transfer(void* dataPtr, WORD transferFlag) {
    auto* state = static_cast<WORD*>(dataPtr);
    if (transferFlag == TF_GETDATA)
        *state = GetCheck();
    else if (transferFlag == TF_SETDATA)
        SetCheck(*state);
    return sizeof(WORD);
}

void TCheckBox::BNClicked(RTMessage msg) {
    // The group hears of the click before the default handling passes it on. A dialog thus gets
    // the group's message first and the box's own second.
    if (Group) Group->SelectionChanged(Attr.Id);
    DefNotificationProc(msg);
}

TRadioButton::TRadioButton(TWindowsObject* parent, int id, LPCSTR title, int x, int y, int w, int h,
                           TGroupBox* group, TModule* module)
    : TCheckBox(parent, id, title, x, y, w, h, group, module) {
    // Without WS_GROUP, radio buttons made one after another stay in the same group, and checking
    // one clears the others. WS_TABSTOP, which a check box has, is left out as well.
    Attr.Style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
}

TRadioButton::TRadioButton(TWindowsObject* parent, int resourceId, TGroupBox* group,
                           TModule* module)
    : TCheckBox(parent, resourceId, group, module) {}

TGroupBox::TGroupBox(TWindowsObject* parent, int id, LPCSTR text, int x, int y, int w, int h,
                     TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
    Attr.Style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
}

TGroupBox::TGroupBox(TWindowsObject* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module) {}

void TGroupBox::SelectionChanged(int controlId) {
    // Sends the parent a WM_COMMAND that looks as if it came from the group: the group's id in
    // wParam, the clicked control's id in the high word of lParam where a notification code would
    // be. For group 103 and button 105 the parent sees id 103 with 105 in the high word. Nothing
    // is sent when NotifyParent is off or the parent has no window.
    if (NotifyParent && Parent && Parent->HWindow)
        SendMessage(Parent->HWindow, WM_COMMAND, static_cast<WPARAM>(GetId()),
                    MAKELPARAM(HWindow, static_cast<WORD>(controlId)));
}

// ---- Static and edit -------------------------------------------------------------------------

TStatic::TStatic(TWindowsObject* parent, int id, LPCSTR title, int x, int y, int w, int h,
                 WORD textLen, TModule* module)
    : TControl(parent, id, title, x, y, w, h, module), TextLen(textLen) {
    Attr.Style = WS_CHILD | WS_VISIBLE | SS_LEFT;
}

TStatic::TStatic(TWindowsObject* parent, int resourceId, WORD textLen, TModule* module)
    : TControl(parent, resourceId, module), TextLen(textLen) {}

int TStatic::GetText(LPSTR text, int maxChars) {
    if (!text || maxChars <= 0) return 0;
    // Makes the result a valid empty string even when there is no window to read from.
    text[0] = 0;
    return HWindow ? GetWindowText(HWindow, text, maxChars) : 0;
}

void TStatic::SetText(LPCSTR text) {
    // Before the window exists the text is dropped, not remembered, so call this after creation.
    if (HWindow) SetWindowText(HWindow, text ? text : "");
}

int TStatic::GetTextLen() {
    return HWindow ? GetWindowTextLength(HWindow) : 0;
}

// The control takes TextLen bytes of the buffer, terminator included, however short the text is.
// With TextLen 80, at most 79 characters are read. A TextLen of 0 makes reading leave the buffer
// alone, since GetText refuses a size of 0.
WORD TStatic::Transfer(void* dataPtr, WORD transferFlag) {
    auto* text = static_cast<char*>(dataPtr);
    if (transferFlag == TF_GETDATA)
        GetText(text, TextLen);
    else if (transferFlag == TF_SETDATA)
        SetText(text);
    return TextLen;
}

TEdit::TEdit(TWindowsObject* parent, int id, LPCSTR text, int x, int y, int w, int h, WORD textLen,
             BOOL multiline, TModule* module)
    : TStatic(parent, id, text, x, y, w, h, textLen, module) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
    // GetLine and GetLineLength later test ES_MULTILINE in this style to decide how to read a
    // line.
    if (multiline) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;
}

TEdit::TEdit(TWindowsObject* parent, int resourceId, WORD textLen, TModule* module)
    : TStatic(parent, resourceId, textLen, module) {}

void TEdit::SetupWindow() {
    TStatic::SetupWindow();
    // TextLen counts the terminator and the edit's limit does not: 80 becomes a limit of 79, so
    // that what the user types fits the transfer buffer. With TextLen 0 the control keeps its own
    // limit.
    if (TextLen > 0) SendMessage(HWindow, EM_LIMITTEXT, static_cast<WPARAM>(TextLen - 1), 0);
}

int TEdit::GetNumLines() {
    return static_cast<int>(SendMessage(HWindow, EM_GETLINECOUNT, 0, 0));
}

int TEdit::GetLineLength(int lineNumber) {
    if (!(Attr.Style & ES_MULTILINE)) return lineNumber == 0 ? GetTextLen() : 0;
    // EM_LINELENGTH expects a character position and not a line number, so the line's first
    // character is looked up first. A negative answer means that there is no such line.
    auto index = SendMessage(HWindow, EM_LINEINDEX, static_cast<WPARAM>(lineNumber), 0);
    if (index < 0) return 0;
    return static_cast<int>(SendMessage(HWindow, EM_LINELENGTH, static_cast<WPARAM>(index), 0));
}

BOOL TEdit::GetLine(LPSTR text, int size, int lineNumber) {
    if (!text || size <= 0) return FALSE;
    text[0] = 0;
    if (!(Attr.Style & ES_MULTILINE)) {
        if (lineNumber != 0) return FALSE;
        GetText(text, size);
        return TRUE;
    }
    if (lineNumber >= GetNumLines()) return FALSE;
    // EM_GETLINE reads the buffer size from the buffer's first word and does not terminate.
    std::vector<char> buffer(static_cast<std::size_t>(std::max(size, 2)) + 2, 0);
    auto words = reinterpret_cast<WORD*>(buffer.data());
    // Leaves room for the terminator: a size of 80 asks for at most 79 characters. The work buffer
    // has at least 4 bytes, so this first word fits even when the caller's size is 1.
    words[0] = static_cast<WORD>(size - 1);
    auto n = SendMessage(HWindow, EM_GETLINE, static_cast<WPARAM>(lineNumber),
                         reinterpret_cast<LPARAM>(buffer.data()));
    // Bounds the reported count to what the caller's buffer can take, so the copy and the
    // terminator stay inside it. For size 1 the count becomes 0 and the result is an empty string.
    n = std::clamp<LRESULT>(n, 0, size - 1);
    std::memcpy(text, buffer.data(), static_cast<std::size_t>(n));
    text[n] = 0;
    return TRUE;
}

void TEdit::GetSelection(int& startPos, int& endPos) {
    // Both positions come packed in one result, start in the low word and end in the high word, so
    // each is limited to 16 bits. Equal values mean that nothing is selected.
    auto sel = SendMessage(HWindow, EM_GETSEL, 0, 0);
    startPos = LOWORD(sel);
    endPos = HIWORD(sel);
}

BOOL TEdit::SetSelection(int startPos, int endPos) {
    // Uses the form of EM_SETSEL that packs start and end into lParam, matching how GetSelection
    // unpacks them.
    return SendMessage(HWindow, EM_SETSEL, 0,
                       MAKELPARAM(static_cast<WORD>(startPos), static_cast<WORD>(endPos))) != 0
               ? TRUE
               : FALSE;
}

void TEdit::Insert(LPCSTR text) {
    // Replaces the selection, or inserts at the caret when nothing is selected. Null counts as an
    // empty text, which deletes the selection.
    SendMessage(HWindow, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

BOOL TEdit::DeleteSelection() {
    int s, e;
    GetSelection(s, e);
    // With an empty selection nothing is sent, and FALSE tells the caller that the text did not
    // change.
    if (s == e) return FALSE;
    SendMessage(HWindow, WM_CLEAR, 0, 0);
    return TRUE;
}

BOOL TEdit::IsModified() {
    return SendMessage(HWindow, EM_GETMODIFY, 0, 0) ? TRUE : FALSE;
}
void TEdit::ClearModify() {
    SendMessage(HWindow, EM_SETMODIFY, FALSE, 0);
}
BOOL TEdit::CanUndo() {
    return SendMessage(HWindow, EM_CANUNDO, 0, 0) ? TRUE : FALSE;
}
void TEdit::Undo() {
    SendMessage(HWindow, EM_UNDO, 0, 0);
}

// ---- List and combo boxes --------------------------------------------------------------------

TListBox::TListBox(TWindowsObject* parent, int id, int x, int y, int w, int h, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_STANDARD;
}

TListBox::TListBox(TWindowsObject* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module) {}

// Maps an abstract operation to the list box message for it. The list methods below go through
// this function instead of naming LB_ messages, which lets a combo box use them with its own
// table. A new operation needs a case here and in TComboBox::MsgId; without one it falls through
// to 0.
UINT TListBox::MsgId(Op op) {
    switch (op) {
    case Op::Add:
        return LB_ADDSTRING;
    case Op::Insert:
        return LB_INSERTSTRING;
    case Op::Delete:
        return LB_DELETESTRING;
    case Op::Reset:
        return LB_RESETCONTENT;
    case Op::Count:
        return LB_GETCOUNT;
    case Op::Find:
        return LB_FINDSTRING;
    case Op::FindExact:
        return LB_FINDSTRINGEXACT;
    case Op::GetSel:
        return LB_GETCURSEL;
    case Op::SetSel:
        return LB_SETCURSEL;
    case Op::GetText:
        return LB_GETTEXT;
    case Op::GetTextLen:
        return LB_GETTEXTLEN;
    case Op::SelectString:
        return LB_SELECTSTRING;
    }
    return 0;
}

// The combo box's side of the same mapping: the operations are the same, the numbers are CB_
// messages. A list box message sent to a combo box would not be understood, so the two tables have
// to stay in step.
UINT TComboBox::MsgId(Op op) {
    switch (op) {
    case Op::Add:
        return CB_ADDSTRING;
    case Op::Insert:
        return CB_INSERTSTRING;
    case Op::Delete:
        return CB_DELETESTRING;
    case Op::Reset:
        return CB_RESETCONTENT;
    case Op::Count:
        return CB_GETCOUNT;
    case Op::Find:
        return CB_FINDSTRING;
    case Op::FindExact:
        return CB_FINDSTRINGEXACT;
    case Op::GetSel:
        return CB_GETCURSEL;
    case Op::SetSel:
        return CB_SETCURSEL;
    case Op::GetText:
        return CB_GETLBTEXT;
    case Op::GetTextLen:
        return CB_GETLBTEXTLEN;
    case Op::SelectString:
        return CB_SELECTSTRING;
    }
    return 0;
}

namespace {
LPARAM textParam(LPCSTR text) {
    // Lets the list methods take null as an empty string.
    return reinterpret_cast<LPARAM>(text ? text : "");
}
WPARAM indexParam(int index) {
    // Goes through a signed 16-bit value so that -1 keeps its meaning of "no index" when widened:
    // it becomes a WPARAM with all bits set. Indexes must fit into the range -32768 to 32767.
    return static_cast<WPARAM>(static_cast<std::int16_t>(index));
}
} // namespace

int TListBox::AddString(LPCSTR text) {
    return static_cast<int>(SendMessage(HWindow, MsgId(Op::Add), 0, textParam(text)));
}
int TListBox::InsertString(LPCSTR text, int index) {
    // An index of -1 appends at the end. Unlike AddString, this message does not sort the entry
    // into place in a sorted list.
    return static_cast<int>(
        SendMessage(HWindow, MsgId(Op::Insert), indexParam(index), textParam(text)));
}
int TListBox::DeleteString(int index) {
    return static_cast<int>(SendMessage(HWindow, MsgId(Op::Delete), indexParam(index), 0));
}
void TListBox::ClearList() {
    SendMessage(HWindow, MsgId(Op::Reset), 0, 0);
}
int TListBox::GetCount() {
    return static_cast<int>(SendMessage(HWindow, MsgId(Op::Count), 0, 0));
}
int TListBox::FindString(LPCSTR text, int searchIndex) {
    // Finds an entry that begins with text; FindExactString wants the whole entry to match. The
    // search starts after searchIndex and wraps around, so -1 starts with the first entry.
    return static_cast<int>(
        SendMessage(HWindow, MsgId(Op::Find), indexParam(searchIndex), textParam(text)));
}
int TListBox::FindExactString(LPCSTR text, int searchIndex) {
    return static_cast<int>(
        SendMessage(HWindow, MsgId(Op::FindExact), indexParam(searchIndex), textParam(text)));
}
int TListBox::GetSelIndex() {
    return static_cast<int>(SendMessage(HWindow, MsgId(Op::GetSel), 0, 0));
}
int TListBox::SetSelIndex(int index) {
    return static_cast<int>(SendMessage(HWindow, MsgId(Op::SetSel), indexParam(index), 0));
}
int TListBox::GetStringLen(int index) {
    return static_cast<int>(SendMessage(HWindow, MsgId(Op::GetTextLen), indexParam(index), 0));
}
int TListBox::GetString(LPSTR text, int index) {
    // Takes no buffer size: text must have room for GetStringLen(index) characters and the
    // terminator. GetSelString shows the pattern.
    return static_cast<int>(SendMessage(HWindow, MsgId(Op::GetText), indexParam(index),
                                        reinterpret_cast<LPARAM>(text)));
}
// Returns the number of characters copied, or -1 for a bad buffer or when nothing is selected. For
// the entry "Neustadt" and maxChars 5, the 8 characters are read into the work buffer, 4 of them
// are copied, and the result is "Neus" with 4 returned.
int TListBox::GetSelString(LPSTR text, int maxChars) {
    if (!text || maxChars <= 0) return -1;
    text[0] = 0;
    int index = GetSelIndex();
    if (index < 0) return -1;
    int len = GetStringLen(index);
    if (len < 0) return -1;
    // Sized from the entry itself, because GetString writes the full text and cannot be told the
    // caller's maxChars.
    std::vector<char> buffer(static_cast<std::size_t>(len) + 1, 0);
    GetString(buffer.data(), index);
    int n = std::min(len, maxChars - 1);
    std::memcpy(text, buffer.data(), static_cast<std::size_t>(n));
    text[n] = 0;
    return n;
}
int TListBox::SetSelString(LPCSTR text, int searchIndex) {
    // Selects the first entry that begins with text and returns its index, or a negative value
    // when none does. TComboBox::SetText relies on both points.
    return static_cast<int>(
        SendMessage(HWindow, MsgId(Op::SelectString), indexParam(searchIndex), textParam(text)));
}

TComboBox::TComboBox(TWindowsObject* parent, int id, int x, int y, int w, int h, DWORD style,
                     WORD textLen, TModule* module)
    : TListBox(parent, id, x, y, w, h, module), TextLen(textLen) {
    // Replaces the list box style from the base constructor, whose LBS_ bits mean something else
    // to a combo box. The caller's style supplies the kind of combo box, such as CBS_DROPDOWNLIST.
    Attr.Style =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_AUTOHSCROLL | CBS_SORT | style;
}

TComboBox::TComboBox(TWindowsObject* parent, int resourceId, WORD textLen, TModule* module)
    : TListBox(parent, resourceId, module), TextLen(textLen) {}

void TComboBox::SetupWindow() {
    TListBox::SetupWindow();
    // As in TEdit::SetupWindow, the terminator is taken off: TextLen 80 allows 79 typed
    // characters.
    if (TextLen > 0) SendMessage(HWindow, CB_LIMITTEXT, static_cast<WPARAM>(TextLen - 1), 0);
}

int TComboBox::GetText(LPSTR text, int maxChars) {
    if (!text || maxChars <= 0) return 0;
    text[0] = 0;
    return HWindow ? GetWindowText(HWindow, text, maxChars) : 0;
}

void TComboBox::SetText(LPCSTR text) {
    if (!HWindow) return;
    // A drop-down list shows only its entries: select the one that starts with the text.
    if ((Attr.Style & 0x3) == CBS_DROPDOWNLIST) {
        SetSelString(text, -1);
        return;
    }
    // Selecting matches on the beginning only. With an entry "Neustadt" and the text "Neu" the
    // entry is selected, but its length 8 differs from 3, so the edit field is then set to "Neu".
    // When the lengths agree the entry stays selected and its own spelling is shown.
    if (SetSelString(text, -1) < 0 || GetTextLen() != lstrlen(text))
        SetWindowText(HWindow, text ? text : "");
}

int TComboBox::GetTextLen() {
    return HWindow ? GetWindowTextLength(HWindow) : 0;
}

BOOL TComboBox::GetEditSel(int& startPos, int& endPos) {
    auto sel = SendMessage(HWindow, CB_GETEDITSEL, 0, 0);
    startPos = LOWORD(sel);
    endPos = HIWORD(sel);
    // On failure both positions have still been written, as 65535 taken from the two halves of -1,
    // so check the result before using them.
    return sel != CB_ERR;
}

int TComboBox::SetEditSel(int startPos, int endPos) {
    return static_cast<int>(
        SendMessage(HWindow, CB_SETEDITSEL, 0,
                    MAKELPARAM(static_cast<WORD>(startPos), static_cast<WORD>(endPos))));
}

// ---- Scroll bar ------------------------------------------------------------------------------

// clang-format off
DEFINE_RESPONSE_TABLE(TScrollBar, TControl)
    RESPONSE(NF_FIRST + SB_LINEUP, SBLineUp),
    RESPONSE(NF_FIRST + SB_LINEDOWN, SBLineDown),
    RESPONSE(NF_FIRST + SB_PAGEUP, SBPageUp),
    RESPONSE(NF_FIRST + SB_PAGEDOWN, SBPageDown),
    RESPONSE(NF_FIRST + SB_THUMBPOSITION, SBThumbPosition),
    RESPONSE(NF_FIRST + SB_THUMBTRACK, SBThumbTrack),
    RESPONSE(NF_FIRST + SB_TOP, SBTop),
    RESPONSE(NF_FIRST + SB_BOTTOM, SBBottom),
END_RESPONSE_TABLE;
// clang-format on

TScrollBar::TScrollBar(TWindowsObject* parent, int id, int x, int y, int w, int h,
                       BOOL isHScrollBar, TModule* module)
    : TControl(parent, id, nullptr, x, y, w, h, module) {
    Attr.Style = WS_CHILD | WS_VISIBLE | (isHScrollBar ? SBS_HORZ : SBS_VERT);
    // A thickness of 0 asks for the system's standard: the height for a horizontal bar, the width
    // for a vertical one. The length along the bar is taken as given.
    if (h == 0 && isHScrollBar) Attr.H = GetSystemMetrics(SM_CYHSCROLL);
    if (w == 0 && !isHScrollBar) Attr.W = GetSystemMetrics(SM_CXVSCROLL);
}

TScrollBar::TScrollBar(TWindowsObject* parent, int resourceId, TModule* module)
    : TControl(parent, resourceId, module) {}

void TScrollBar::SetupWindow() {
    // Gives the bar a default range. SetPosition clamps to the current range, so a range has to be
    // in place before the thumb can be moved.
    SetRange(0, 100);
    TControl::SetupWindow();
}

void TScrollBar::GetRange(int& loVal, int& hiVal) {
    GetScrollRange(HWindow, SB_CTL, &loVal, &hiVal);
}

int TScrollBar::GetPosition() {
    return GetScrollPos(HWindow, SB_CTL);
}

void TScrollBar::SetRange(int loVal, int hiVal) {
    // FALSE leaves the bar undrawn; a later SetPosition that really moves the thumb repaints it.
    SetScrollRange(HWindow, SB_CTL, loVal, hiVal, FALSE);
}

void TScrollBar::SetPosition(int thumbPos) {
    int lo = 0, hi = 0;
    GetRange(lo, hi);
    // std::clamp needs its lower bound first, so the ends are put in order in case the range was
    // set the other way round.
    thumbPos = std::clamp(thumbPos, std::min(lo, hi), std::max(lo, hi));
    // An unchanged position is not set again, which spares a repaint for each repeated tracking
    // message.
    if (thumbPos != GetPosition()) SetScrollPos(HWindow, SB_CTL, thumbPos, TRUE);
}

// Returns how far the thumb really moved, which can be less than asked. In the range 0 to 100, a
// delta of 10 from position 95 stops at 100 and returns 5.
int TScrollBar::DeltaPos(int delta) {
    int before = GetPosition();
    if (delta != 0) SetPosition(before + delta);
    return GetPosition() - before;
}

WORD TScrollBar::Transfer(void* dataPtr, WORD transferFlag) {
    // The layout the caller's buffer must have at this place: three ints in this order.
    struct Data {
        int low, high, position;
    };
    auto* d = static_cast<Data*>(dataPtr);
    if (transferFlag == TF_GETDATA) {
        GetRange(d->low, d->high);
        d->position = GetPosition();
    } else if (transferFlag == TF_SETDATA) {
        // The range goes first because SetPosition clamps against it. Moving from 0..100 to 0..500
        // with position 300, the reverse order would stop at 100.
        SetRange(d->low, d->high);
        SetPosition(d->position);
    }
    return sizeof(Data);
}

void TScrollBar::SBLineUp(RTMessage) {
    // Line and page steps all go through DeltaPos, so they stop at the ends of the range without a
    // check of their own.
    DeltaPos(-LineMagnitude);
}
void TScrollBar::SBLineDown(RTMessage) {
    DeltaPos(LineMagnitude);
}
void TScrollBar::SBPageUp(RTMessage) {
    DeltaPos(-PageMagnitude);
}
void TScrollBar::SBPageDown(RTMessage) {
    DeltaPos(PageMagnitude);
}
void TScrollBar::SBThumbPosition(RTMessage msg) {
    // The position arrives as an unsigned word; the cast restores negative values for ranges below
    // zero, so 0xFFF6 becomes -10.
    SetPosition(static_cast<std::int16_t>(msg.LP.Lo));
}
void TScrollBar::SBThumbTrack(RTMessage msg) {
    // Handled like the final position, so the thumb follows the mouse during the drag.
    SetPosition(static_cast<std::int16_t>(msg.LP.Lo));
}
void TScrollBar::SBTop(RTMessage) {
    int lo, hi;
    GetRange(lo, hi);
    // Uses the range's own first value, which need not be 0.
    SetPosition(lo);
}
void TScrollBar::SBBottom(RTMessage) {
    int lo, hi;
    GetRange(lo, hi);
    SetPosition(hi);
}
