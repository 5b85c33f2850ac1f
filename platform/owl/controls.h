#pragma once
// Control objects: wrappers of the standard controls. Each can be made by the object (the
// constructor with a position) or bound to a control of the parent dialog's template (the
// constructor with a resource id; the dialog binds it when it opens). A bound control runs
// through the object: its messages reach the object's response table first and its own
// procedure afterwards (DefWndProc).

#include "platform/owl/window.h"

class TGroupBox;

class TControl : public TWindow {
public:
    TControl(TWindowsObject* parent, int id, LPCSTR title, int x, int y, int w, int h,
             TModule* module = nullptr);
    TControl(TWindowsObject* parent, int resourceId, TModule* module = nullptr);

    BOOL Create() override;
    BOOL Register() override { return TRUE; }
    void WMPaint(RTMessage msg) override { DefWndProc(msg); }
    void WMCreate(RTMessage msg) override { DefWndProc(msg); }
};
using PTControl = TControl*;

class TButton : public TControl {
public:
    TButton(TWindowsObject* parent, int id, LPCSTR text, int x, int y, int w, int h, BOOL isDefault,
            TModule* module = nullptr);
    TButton(TWindowsObject* parent, int resourceId, TModule* module = nullptr);
    LPCSTR GetClassName() override { return "BUTTON"; }
};

class TCheckBox : public TButton {
public:
    TCheckBox(TWindowsObject* parent, int id, LPCSTR title, int x, int y, int w, int h,
              TGroupBox* group, TModule* module = nullptr);
    TCheckBox(TWindowsObject* parent, int resourceId, TGroupBox* group, TModule* module = nullptr);

    TGroupBox* Group;

    void Check() { SetCheck(BF_CHECKED); }
    void Uncheck() { SetCheck(BF_UNCHECKED); }
    void Toggle();
    WORD GetCheck();
    void SetCheck(WORD checkFlag);
    WORD Transfer(void* dataPtr, WORD transferFlag) override;

    virtual void BNClicked(RTMessage msg); // tells the group, then the parent

    static constexpr WORD BF_UNCHECKED = 0;
    static constexpr WORD BF_CHECKED = 1;
    static constexpr WORD BF_GRAYED = 2;

    DECLARE_RESPONSE_TABLE(TCheckBox);
};

class TRadioButton : public TCheckBox {
public:
    TRadioButton(TWindowsObject* parent, int id, LPCSTR title, int x, int y, int w, int h,
                 TGroupBox* group, TModule* module = nullptr);
    TRadioButton(TWindowsObject* parent, int resourceId, TGroupBox* group,
                 TModule* module = nullptr);
};

class TGroupBox : public TControl {
public:
    TGroupBox(TWindowsObject* parent, int id, LPCSTR text, int x, int y, int w, int h,
              TModule* module = nullptr);
    TGroupBox(TWindowsObject* parent, int resourceId, TModule* module = nullptr);
    LPCSTR GetClassName() override { return "BUTTON"; }

    BOOL NotifyParent = TRUE;
    // A box of the group was clicked: WM_COMMAND to the parent with the group's id and
    // lParam MAKELONG(group window, control id), so the parent's ID_FIRST + group id answers.
    virtual void SelectionChanged(int controlId);
};

class TStatic : public TControl {
public:
    TStatic(TWindowsObject* parent, int id, LPCSTR title, int x, int y, int w, int h, WORD textLen,
            TModule* module = nullptr);
    TStatic(TWindowsObject* parent, int resourceId, WORD textLen, TModule* module = nullptr);
    LPCSTR GetClassName() override { return "STATIC"; }

    WORD TextLen; // buffer size including the terminating zero

    int GetText(LPSTR text, int maxChars); // cut to maxChars - 1; returns the length
    void SetText(LPCSTR text);
    void Clear() { SetText(""); }
    int GetTextLen();
    WORD Transfer(void* dataPtr, WORD transferFlag) override;
};

class TEdit : public TStatic {
public:
    TEdit(TWindowsObject* parent, int id, LPCSTR text, int x, int y, int w, int h, WORD textLen,
          BOOL multiline, TModule* module = nullptr);
    TEdit(TWindowsObject* parent, int resourceId, WORD textLen, TModule* module = nullptr);
    LPCSTR GetClassName() override { return "EDIT"; }
    void SetupWindow() override; // limits the text to TextLen - 1 characters

    int GetNumLines();
    int GetLineLength(int lineNumber);
    // The line (0 = first) cut to size - 1 characters; FALSE when there is no such line.
    BOOL GetLine(LPSTR text, int size, int lineNumber);
    void GetSelection(int& startPos, int& endPos);
    BOOL SetSelection(int startPos, int endPos);
    void Insert(LPCSTR text); // replaces the selection
    BOOL DeleteSelection();
    BOOL IsModified();
    void ClearModify();
    BOOL CanUndo();
    void Undo();
    void Cut() { SendMessage(HWindow, WM_CUT, 0, 0); }
    void Copy() { SendMessage(HWindow, WM_COPY, 0, 0); }
    void Paste() { SendMessage(HWindow, WM_PASTE, 0, 0); }
};

class TListBox : public TControl {
public:
    TListBox(TWindowsObject* parent, int id, int x, int y, int w, int h, TModule* module = nullptr);
    TListBox(TWindowsObject* parent, int resourceId, TModule* module = nullptr);
    LPCSTR GetClassName() override { return "LISTBOX"; }

    int AddString(LPCSTR text);
    int InsertString(LPCSTR text, int index);
    int DeleteString(int index);
    void ClearList();
    int GetCount();
    int FindString(LPCSTR text, int searchIndex); // prefix match after searchIndex
    int FindExactString(LPCSTR text, int searchIndex);
    int GetSelIndex();
    int SetSelIndex(int index); // -1 clears the selection
    int GetSelString(LPSTR text, int maxChars);
    int SetSelString(LPCSTR text, int searchIndex); // selects by prefix; the index or -1
    int GetString(LPSTR text, int index);
    int GetStringLen(int index);

protected:
    // The message numbers differ between list and combo boxes.
    enum class Op {
        Add,
        Insert,
        Delete,
        Reset,
        Count,
        Find,
        FindExact,
        GetSel,
        SetSel,
        GetText,
        GetTextLen,
        SelectString
    };
    virtual UINT MsgId(Op op);
};

class TComboBox : public TListBox {
public:
    TComboBox(TWindowsObject* parent, int id, int x, int y, int w, int h, DWORD style, WORD textLen,
              TModule* module = nullptr);
    TComboBox(TWindowsObject* parent, int resourceId, WORD textLen, TModule* module = nullptr);
    LPCSTR GetClassName() override { return "COMBOBOX"; }
    void SetupWindow() override;

    WORD TextLen;

    int GetText(LPSTR text, int maxChars);
    void SetText(LPCSTR text); // selects the matching entry, or sets the edit's text
    int GetTextLen();
    void Clear() { SetText(""); }
    void ShowList() { SendMessage(HWindow, CB_SHOWDROPDOWN, TRUE, 0); }
    void HideList() { SendMessage(HWindow, CB_SHOWDROPDOWN, FALSE, 0); }
    BOOL GetEditSel(int& startPos, int& endPos);
    int SetEditSel(int startPos, int endPos);

protected:
    UINT MsgId(Op op) override;
};

class TScrollBar : public TControl {
public:
    TScrollBar(TWindowsObject* parent, int id, int x, int y, int w, int h, BOOL isHScrollBar,
               TModule* module = nullptr);
    TScrollBar(TWindowsObject* parent, int resourceId, TModule* module = nullptr);
    LPCSTR GetClassName() override { return "SCROLLBAR"; }
    void SetupWindow() override; // range 0 to 100

    int LineMagnitude = 1;
    int PageMagnitude = 10;

    void GetRange(int& loVal, int& hiVal);
    int GetPosition();
    void SetRange(int loVal, int hiVal);
    void SetPosition(int thumbPos); // clamped into the range
    int DeltaPos(int delta);
    WORD Transfer(void* dataPtr, WORD transferFlag) override;

    // The scroll actions the control reports to its parent (NF_FIRST + SB_ code).
    virtual void SBLineUp(RTMessage msg);
    virtual void SBLineDown(RTMessage msg);
    virtual void SBPageUp(RTMessage msg);
    virtual void SBPageDown(RTMessage msg);
    virtual void SBThumbPosition(RTMessage msg);
    virtual void SBThumbTrack(RTMessage msg);
    virtual void SBTop(RTMessage msg);
    virtual void SBBottom(RTMessage msg);

    DECLARE_RESPONSE_TABLE(TScrollBar);
};
