#pragma once
// The light sources dialog "LICHTQUELLEN": one light at a time with its name, switch,
// position and colour; lights are added and deleted. Opened for one light (from its handles)
// it only edits that light. Escape undoes everything the dialog did.

#include <vector>

#include "platform/owl/owl.h"

class TFarbwahl;
class TKoerper;
class TLichtquelle;
class TSzene;
class TWertRegler;

class TLichtquellenDialog : public TDialog {
public:
    TLichtquellenDialog(TWindowsObject* parent, TSzene* szene, TLichtquelle* licht,
                        TModule* module = nullptr);
    ~TLichtquellenDialog() override;

    void SetupWindow() override;
    void Ok(RTMessage msg) override;
    void Cancel(RTMessage msg) override;
    void WMRegler(RTMessage msg);
    void CmNeu(RTMessage msg);
    void CmLoeschen(RTMessage msg);

    // The light sources of the scene's light list (other entries skipped), 1-based.
    int AnzahlLichter() const;
    TLichtquelle* Licht(int nummer) const;

    TGroupBox* gruppe;
    TWertRegler* regler;
    TCheckBox* aktivKnopf;
    TEdit* x;
    TEdit* y;
    TEdit* z;
    TFarbwahl* farbe;
    TButton* neu;
    TButton* loeschen;
    TLichtquelle* aktuell = nullptr;
    int16_t nummer = 1;
    int16_t bereit = 0;
    TSzene* szene;
    TLichtquelle* gegeben;
    TEdit* name;

    DECLARE_RESPONSE_TABLE(TLichtquellenDialog);

private:
    struct TStand;
    void fuelle(TLichtquelle* l);
    // Checks every field, then writes them all into the current light; false (nothing
    // written) on the first bad field.
    bool speichere();
    void neuerName(TLichtquelle* l);
    // The list as it was at the start, each light's state, and the lights taken out.
    std::vector<TKoerper*> liste_;
    std::vector<TStand*> staende_;
    std::vector<TKoerper*> entfernt_;
};

// Colours in the choosers: a component c shows as round(c * 100) and v comes back as v / 100.
int FarbeZuWahl(double c);
double WahlZuFarbe(int v);
