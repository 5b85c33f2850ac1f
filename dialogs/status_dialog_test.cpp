// The progress window, made modeless through the module.
#include "dialogs/status_dialog.h"

#include "dialogs/dialog_test_fixture.h"

namespace {

using namespace dialogs_test;

// Takes the progress window through its whole life: made by the module, retitled, given several
// texts and deleted. What it shows is read from the window itself, not from the object.
class StatusDialogTest : public DialogTest {};

TEST_F(StatusDialogTest, ShowsTitleAndTextAndClosesWhenDeleted) {
    auto* status = new TStatusDialog(nullptr);
    ASSERT_TRUE(app->MakeWindow(status));
    // The handle is kept separately because status cannot be read after the delete.
    HWND fenster = status->HWindow;
    ASSERT_TRUE(IsWindow(fenster));
    EXPECT_TRUE(IsWindowVisible(fenster));
    // No title has been set yet, so this caption comes with the dialog.
    EXPECT_EQ(windowText(fenster), "Bildgenerierung");

    status->SetTitel("Szene 3");
    EXPECT_EQ(windowText(fenster), "Szene 3");
    status->SetTextId(1308);
    EXPECT_EQ(itemText(fenster, 102), resourceString(1308));
    status->SetText("Zeile 17");
    EXPECT_EQ(itemText(fenster, 102), "Zeile 17");
    // The line holds 79 characters.
    status->SetText(std::string(200, 'x').c_str());
    EXPECT_EQ(itemText(fenster, 102), std::string(79, 'x'));

    delete status;
    EXPECT_FALSE(IsWindow(fenster));
}

} // namespace
