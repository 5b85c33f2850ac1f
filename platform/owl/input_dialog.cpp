// TInputDialog and the library's own template for it.
#include "platform/owl/input_dialog.h"

#include <algorithm>
#include <cstring>

#include "platform/kernel/resource.h"
#include "platform/owl/application.h"

namespace {

// Asks for one line of text, using a dialog template that is built in code and registered on first
// use unless the caller passes a module. The constructor copies title and prompt but keeps the
// caller's buffer pointer, so the buffer has to outlive the dialog. SetupWindow fills the controls
// from these, and TransferData writes the edited text back. Copies are made with new[], a null
// text becoming an empty string, and the destructor frees them with delete[].
LPSTR copyText(LPCSTR text) {
    std::size_t n = text ? std::strlen(text) : 0;
    auto* copy = new char[n + 1];
    if (n) std::memcpy(copy, text, n);
    copy[n] = 0;
    return copy;
}

// The library's resources: registered on first use.
HINSTANCE libraryInstance() {
    // These tables point to one another, from module to dialogs to dialog to items, and are static
    // so that the pointers stay valid after the function returns.
    static const rc::DialogItemTemplate items[] = {
        {"STATIC", "", ID_PROMPT, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 10, 8, 160, 20},
        {"EDIT", "", ID_INPUT,
         WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, 0, 10, 30, 160,
         12},
        {"BorBtn", "&Ok", IDOK, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 40, 50,
         40, 16},
        {"BorBtn", "&Abbruch", IDCANCEL, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 100,
         50, 40, 16},
    };
    static const rc::DialogTemplate dialog = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                              0,
                                              20,
                                              20,
                                              180,
                                              72,
                                              "",
                                              "BorDlg",
                                              nullptr,
                                              0,
                                              nullptr,
                                              items,
                                              static_cast<int>(std::size(items))};
    // The name must match the one the TInputDialog constructor passes to TDialog.
    static const rc::DialogEntry dialogs[] = {{{"SD_INPUTDIALOG", 0}, &dialog}};
    static const rc::ResourceModule module = {"owl", nullptr, 0, nullptr, 0, dialogs, 1, nullptr,
                                              0,     nullptr, 0, nullptr, 0};
    static HINSTANCE instance = rc::RegisterResourceModule(&module);
    return instance;
}

class TLibraryModule : public TModule {
public:
    TLibraryModule() : TModule("OWL", libraryInstance()) {}
};

// Built on the first call, which also registers the resources; later calls return the same object.
TModule* libraryModule() {
    static TLibraryModule module;
    return &module;
}

} // namespace

TInputDialog::TInputDialog(TWindowsObject* parent, LPCSTR title, LPCSTR prompt, LPSTR buffer,
                           WORD bufferSize, TModule* module)
    : TDialog(parent, "SD_INPUTDIALOG", module ? module : libraryModule()),
      Prompt(copyText(prompt)), Buffer(buffer), BufferSize(bufferSize), title_(copyText(title)) {}

TInputDialog::~TInputDialog() {
    delete[] Prompt;
    delete[] title_;
}

void TInputDialog::SetupWindow() {
    TDialog::SetupWindow();
    SetCaption(title_);
    SetDlgItemText(HWindow, ID_PROMPT, Prompt);
    // Leaves room for the terminating zero: a buffer of 20 allows 19 characters. Size 0 is
    // skipped, since 0 - 1 would turn into a huge limit.
    if (BufferSize > 0)
        SendDlgItemMessage(HWindow, ID_INPUT, EM_LIMITTEXT, static_cast<WPARAM>(BufferSize - 1), 0);
    SetDlgItemText(HWindow, ID_INPUT, Buffer ? Buffer : "");
}

// Acts only on TF_GETDATA, because SetupWindow has already loaded the edit. With a null buffer or
// size 0 nothing is written.
void TInputDialog::TransferData(WORD direction) {
    if (direction == TF_GETDATA && Buffer && BufferSize > 0)
        GetDlgItemText(HWindow, ID_INPUT, Buffer, BufferSize);
}
