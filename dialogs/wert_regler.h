#pragma once
// The number slider: one integer kept in step between an edit, a horizontal scroll bar and two
// labels with the bounds, all controls of a dialog template. Every value the user makes ends
// inside the range; a user change that needed no correction posts WM_WERTREGLER to the dialog.

#include <cstdint>

#include "platform/owl/owl.h"

constexpr UINT WM_WERTREGLER = WM_USER + 82;

// How the slider judges the edit's text: the value it takes and whether the edit's text is
// replaced by that value (a correction, which posts no message).
struct ReglerUrteil {
    int wert;
    bool korrigiert;
};
// Empty text or any character other than 0-9: the minimum. Below the minimum: the minimum;
// above the maximum (also beyond 16 bits): the maximum; otherwise the number as typed.
ReglerUrteil BeurteileReglerText(const char* text, int minimum, int maximum);

class TWertRegler;

class TReglerEdit : public TEdit {
public:
    TReglerEdit(TWindowsObject* dialog, int id, TWertRegler* regler, int anfangsWert);
    void SetupWindow() override;
    // Judges every change of the text: typing, deleting, pasting.
    void ENChange(RTMessage msg);

    TWertRegler* Regler;
    int AnfangsWert;

    DECLARE_RESPONSE_TABLE(TReglerEdit);
};

class TReglerScrollBar : public TScrollBar {
public:
    TReglerScrollBar(TWindowsObject* dialog, int id, TWertRegler* regler, int minimum, int maximum,
                     int anfangsPosition);
    void SetupWindow() override;
    void SBLineUp(RTMessage msg) override;
    void SBLineDown(RTMessage msg) override;
    void SBPageUp(RTMessage msg) override;
    void SBPageDown(RTMessage msg) override;
    void SBThumbPosition(RTMessage msg) override;
    void SBThumbTrack(RTMessage msg) override;
    void SBTop(RTMessage msg) override;
    void SBBottom(RTMessage msg) override;

    TWertRegler* Regler;
    int Minimum;
    int Maximum;
    int AnfangsPosition;
};

class TReglerLabel : public TStatic {
public:
    TReglerLabel(TWindowsObject* dialog, int id, int zahl);
    void SetupWindow() override;
    void SetZahl(int zahl);

    int Zahl;
};

class TWertRegler {
public:
    // Built in the dialog's constructor; the control objects are children of the dialog.
    TWertRegler(TWindowsObject* dialog, int editId, int scrollBarId, int minLabelId, int maxLabelId,
                int minimum, int maximum);
    TWertRegler(const TWertRegler&) = delete;
    TWertRegler& operator=(const TWertRegler&) = delete;

    void SetWert(int wert); // clamped; no message
    int GetWert();
    void SetBereich(int minimum, int maximum); // ignored when maximum < minimum
    void Disable();
    void Enable();

    TReglerEdit* Edit;
    TReglerScrollBar* ScrollBar;
    TReglerLabel* MinLabel;
    TReglerLabel* MaxLabel;
    int16_t Minimum;
    int16_t Maximum;

private:
    friend class TReglerEdit;
    friend class TReglerScrollBar;
    void zeigeImEdit(int wert); // sets the edit's text without judging it
    void meldeAenderung();
    TWindowsObject* dialog_;
    bool setztText_ = false;
};
