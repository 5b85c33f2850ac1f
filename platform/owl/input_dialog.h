#pragma once
// TInputDialog: asks for one line of text under a prompt. Built on the template
// "SD_INPUTDIALOG" of the class library's own resources (prompt ID_PROMPT, edit ID_INPUT, Ok,
// Cancel); on Ok the buffer holds the text (cut to the buffer size), on Cancel it is unchanged.

#include "platform/owl/dialog.h"

constexpr int ID_PROMPT = 4091;
constexpr int ID_INPUT = 4090;

class TInputDialog : public TDialog {
public:
    TInputDialog(TWindowsObject* parent, LPCSTR title, LPCSTR prompt, LPSTR buffer, WORD bufferSize,
                 TModule* module = nullptr);
    ~TInputDialog() override;

    LPSTR Prompt; // owned copy
    LPSTR Buffer; // the caller's
    WORD BufferSize;

    void SetupWindow() override;
    void TransferData(WORD direction) override;

private:
    LPSTR title_;
};
using PTInputDialog = TInputDialog*;
