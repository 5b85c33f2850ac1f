#pragma once
// The modeless progress window of the DXF import on "DXF_LADEFORTSCHRITT": the phase text
// (static 101) and the count of lines read (static 102).

#include <cstdint>

#include "platform/owl/owl.h"

class TDxfLadeDialog : public TDialog {
public:
    explicit TDxfLadeDialog(TWindowsObject* parent, TModule* module = nullptr);
    ~TDxfLadeDialog() override;

    void SetupWindow() override;
    void SetPhase(const char* text);
    void SetLineCount(uint32_t zeilen);
    void SetControlText(int id, const char* text);

    TStatic* Phase;
    TStatic* Zeilen;
};
