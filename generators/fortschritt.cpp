// The progress window of the mesh operations.
#include "generators/fortschritt.h"

#include <string>

#include "dialogs/status_dialog.h"

// Without a usable owner, or when the window cannot be made, dialog_ stays null; both Text methods
// then do nothing and the destructor deletes a null pointer, which is harmless.
TFortschritt::TFortschritt(TWindowsObject* owner, int titelId) {
    if (!owner || !owner->GetModule() || !owner->HWindow) return;
    instanz_ = owner->GetModule()->hInstance;
    dialog_ = new TStatusDialog(owner);
    if (!owner->GetModule()->MakeWindow(dialog_)) {
        dialog_ = nullptr;
        return;
    }
    char text[256] = "";
    LoadString(instanz_, static_cast<UINT>(titelId), text, sizeof text);
    dialog_->SetTitel(text);
}

TFortschritt::~TFortschritt() {
    delete dialog_;
}

void TFortschritt::Text(int textId) {
    if (dialog_) dialog_->SetTextId(textId);
}

void TFortschritt::Text(int textId, const char* zusatz) {
    if (!dialog_) return;
    char text[256] = "";
    LoadString(instanz_, static_cast<UINT>(textId), text, sizeof text);
    // Joined in a std::string, so zusatz may be longer than what is left of the 256-byte buffer.
    std::string zeile = std::string(text) + zusatz;
    dialog_->SetText(zeile.c_str());
}
