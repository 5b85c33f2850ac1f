#pragma once
// An edit of a dialog template that yields its text as a real number.

#include "dialogs/real_zahl.h"
#include "platform/owl/owl.h"

class TRealEdit : public TEdit {
public:
    TRealEdit(TWindowsObject* dialog, int id, WORD textLen, TModule* module = nullptr);

    // 1 and the number when the first line starts with one; 0 and value untouched otherwise.
    int GetWert(double& wert);
};
