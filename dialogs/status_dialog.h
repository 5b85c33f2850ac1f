#pragma once
// The modeless progress window on "STATUS": a caption and one progress line. Made visible with
// TModule::MakeWindow, closed by deleting it.

#include "platform/owl/owl.h"

class TStatusDialog : public TDialog {
public:
    explicit TStatusDialog(TWindowsObject* parent, TModule* module = nullptr);
    ~TStatusDialog() override;

    void SetTitel(const char* text);
    void SetTextId(int textId);
    void SetText(const char* text);

    TStatic* Zeile; // static 102, 80 characters
};
