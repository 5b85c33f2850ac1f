// The number slider: edit, scroll bar and bound labels kept in step.
#include "dialogs/wert_regler.h"

#include <algorithm>
#include <cstdio>

#include "dialogs/dialog_hilfen.h"

// Keeps one integer in step between an edit and a scroll bar, whose position is the value that
// counts. Typed text goes through ENChange to BeurteileReglerText, which yields the new position;
// scroll actions go the other way, through zeigeImEdit. The flag setztText_ keeps text written by
// the program from being judged like typing. Until the windows exist, values wait in AnfangsWert,
// AnfangsPosition and Zahl, and the SetupWindow methods then apply them.
ReglerUrteil BeurteileReglerText(const char* text, int minimum, int maximum) {
    if (!text || !*text) return {minimum, true};
    // The value stops growing once it passes 32767, so it is at most 327679 and long input cannot
    // overflow it: "12345678" stops at 123456.
    long long zahl = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return {minimum, true};
        // Digit strings beyond 16 bits count as above every maximum.
        if (zahl <= 0x7FFF) zahl = zahl * 10 + (*p - '0');
    }
    // With a range of 10 to 200, "5" becomes 10 and "300" becomes 200, both marked as corrected.
    if (zahl < minimum) return {minimum, true};
    if (zahl > maximum) return {maximum, true};
    return {static_cast<int>(zahl), false};
}

// ---- TReglerEdit -----------------------------------------------------------------------------

DEFINE_RESPONSE_TABLE(TReglerEdit, TEdit)
RESPONSE(NF_FIRST + EN_CHANGE, ENChange), END_RESPONSE_TABLE;

TReglerEdit::TReglerEdit(TWindowsObject* dialog, int id, TWertRegler* regler, int anfangsWert)
    : TEdit(dialog, id, kTextMax + 1), Regler(regler), AnfangsWert(anfangsWert) {}

void TReglerEdit::SetupWindow() {
    TEdit::SetupWindow();
    // Going through zeigeImEdit sets the flag, so the first text is not taken for a user's change.
    Regler->zeigeImEdit(AnfangsWert);
}

void TReglerEdit::ENChange(RTMessage msg) {
    // Without the flag test a scroll action would post its message twice, once from here. The
    // window test covers the time when the edit is set up but the scroll bar is not.
    if (!Regler->setztText_ && Regler->ScrollBar->HWindow) {
        char text[kTextMax + 1];
        GetText(text, sizeof text);
        ReglerUrteil urteil = BeurteileReglerText(text, Regler->Minimum, Regler->Maximum);
        Regler->ScrollBar->SetPosition(urteil.wert);
        if (urteil.korrigiert)
            Regler->zeigeImEdit(urteil.wert);
        else
            Regler->meldeAenderung();
    }
    // The default handling runs whether or not the text was judged.
    DefNotificationProc(msg);
}

// ---- TReglerScrollBar ------------------------------------------------------------------------

TReglerScrollBar::TReglerScrollBar(TWindowsObject* dialog, int id, TWertRegler* regler, int minimum,
                                   int maximum, int anfangsPosition)
    : TScrollBar(dialog, id), Regler(regler), Minimum(minimum), Maximum(maximum),
      AnfangsPosition(anfangsPosition) {}

void TReglerScrollBar::SetupWindow() {
    TScrollBar::SetupWindow();
    // The range goes in first, because a position is limited to the range in force.
    SetRange(Minimum, Maximum);
    SetPosition(AnfangsPosition);
}

// Each action as the platform's scroll bar does it, then the edit follows and the dialog hears.
#define REGLER_AKTION(name)                                                                        \
    void TReglerScrollBar::name(RTMessage msg) {                                                   \
        TScrollBar::name(msg);                                                                     \
        Regler->zeigeImEdit(GetPosition());                                                        \
        Regler->meldeAenderung();                                                                  \
    }
// The edit's text comes from GetPosition, so the base handler has to move the bar before it is
// read.
REGLER_AKTION(SBLineUp)
REGLER_AKTION(SBLineDown)
REGLER_AKTION(SBPageUp)
REGLER_AKTION(SBPageDown)
REGLER_AKTION(SBThumbPosition)
REGLER_AKTION(SBThumbTrack)
REGLER_AKTION(SBTop)
REGLER_AKTION(SBBottom)
#undef REGLER_AKTION

// ---- TReglerLabel ----------------------------------------------------------------------------

TReglerLabel::TReglerLabel(TWindowsObject* dialog, int id, int zahl)
    : TStatic(dialog, id, 16), Zahl(zahl) {}

void TReglerLabel::SetupWindow() {
    TStatic::SetupWindow();
    SetZahl(Zahl);
}

void TReglerLabel::SetZahl(int zahl) {
    Zahl = zahl;
    // Before the window exists only the field is kept, and SetupWindow shows it later.
    if (!HWindow) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", zahl);
    SetText(text);
}

// ---- TWertRegler -----------------------------------------------------------------------------

TWertRegler::TWertRegler(TWindowsObject* dialog, int editId, int scrollBarId, int minLabelId,
                         int maxLabelId, int minimum, int maximum)
    : Minimum(static_cast<int16_t>(minimum)), Maximum(static_cast<int16_t>(maximum)),
      dialog_(dialog) {
    // The edit and the scroll bar keep this pointer, so the TWertRegler must stay at its address
    // as long as they use it.
    Edit = new TReglerEdit(dialog, editId, this, minimum);
    ScrollBar = new TReglerScrollBar(dialog, scrollBarId, this, minimum, maximum, minimum);
    MinLabel = new TReglerLabel(dialog, minLabelId, minimum);
    MaxLabel = new TReglerLabel(dialog, maxLabelId, maximum);
}

void TWertRegler::zeigeImEdit(int wert) {
    Edit->AnfangsWert = wert;
    if (!Edit->HWindow) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", wert);
    // The edit reports EN_CHANGE while SetText is still running, so the flag has to be up before
    // the call and down only after it.
    setztText_ = true;
    Edit->SetText(text);
    // The caret goes to the end, where typing continues.
    Edit->SetSelection(kTextMax, kTextMax);
    setztText_ = false;
}

void TWertRegler::meldeAenderung() {
    // Posted rather than sent, so the dialog handles it after the current notification is
    // finished.
    if (dialog_->HWindow) PostMessage(dialog_->HWindow, WM_WERTREGLER, 0, 0);
}

void TWertRegler::SetWert(int wert) {
    // std::clamp needs Minimum to be no greater than Maximum. SetBereich refuses such a range; for
    // the constructor it is up to the caller.
    wert = std::clamp(wert, static_cast<int>(Minimum), static_cast<int>(Maximum));
    zeigeImEdit(wert);
    // GetWert reads this field as long as the scroll bar has no window.
    ScrollBar->AnfangsPosition = wert;
    if (ScrollBar->HWindow) ScrollBar->SetPosition(wert);
}

int TWertRegler::GetWert() {
    return ScrollBar->HWindow ? ScrollBar->GetPosition() : ScrollBar->AnfangsPosition;
}

void TWertRegler::SetBereich(int minimum, int maximum) {
    if (maximum < minimum) return;
    // The value is read before the range changes, since setting a new range can move the position.
    int vorher = GetWert();
    Minimum = static_cast<int16_t>(minimum);
    Maximum = static_cast<int16_t>(maximum);
    ScrollBar->Minimum = minimum;
    ScrollBar->Maximum = maximum;
    if (ScrollBar->HWindow) ScrollBar->SetRange(minimum, maximum);
    MinLabel->SetZahl(minimum);
    MaxLabel->SetZahl(maximum);
    // With a new range of 60 to 80, an old value of 50 becomes 60 and 90 becomes 80, while 70
    // leaves the edit alone.
    if (vorher < minimum)
        SetWert(minimum);
    else if (vorher > maximum)
        SetWert(maximum);
}

// Controls without a window are skipped and nothing is remembered, so a call before the dialog is
// set up has no later effect.
void TWertRegler::Disable() {
    for (TWindowsObject* c :
         {static_cast<TWindowsObject*>(Edit), static_cast<TWindowsObject*>(ScrollBar),
          static_cast<TWindowsObject*>(MinLabel), static_cast<TWindowsObject*>(MaxLabel)})
        if (c->HWindow) EnableWindow(c->HWindow, FALSE);
}

// Reaches the same four controls as Disable; neither method changes the value.
void TWertRegler::Enable() {
    for (TWindowsObject* c :
         {static_cast<TWindowsObject*>(Edit), static_cast<TWindowsObject*>(ScrollBar),
          static_cast<TWindowsObject*>(MinLabel), static_cast<TWindowsObject*>(MaxLabel)})
        if (c->HWindow) EnableWindow(c->HWindow, TRUE);
}
