#pragma once
// The "STATUS" progress window of the long mesh operations, shown only when there is an owner
// window with a module (tests and benchmarks run without one).

#include "platform/owl/owl.h"

class TStatusDialog;

class TFortschritt {
public:
    TFortschritt(TWindowsObject* owner, int titelId);
    ~TFortschritt();
    TFortschritt(const TFortschritt&) = delete;
    TFortschritt& operator=(const TFortschritt&) = delete;

    void Text(int textId);
    // The string textId followed by zusatz.
    void Text(int textId, const char* zusatz);

private:
    TStatusDialog* dialog_ = nullptr;
    HINSTANCE instanz_ = 0;
};
