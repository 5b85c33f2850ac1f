// The out-of-memory stop ends the program with a failure status after its message.
#include "dialogs/speicher_fehler.h"

#include <cstdlib>
#include <new>

#include "dialogs/dialog_test_fixture.h"

namespace {

using namespace dialogs_test;

class SpeicherFehlerTest : public DialogTest {
protected:
    // Answers the system message box; a wrong caption or text ends with another status.
    static void beantworteMeldung() {
        platform::testing::onDialog("MessageBox", [](HWND box) {
            if (windowText(box) != "Fataler Fehler!") std::_Exit(10);
            SendMessage(box, WM_COMMAND, IDOK, 0);
        });
    }
};

TEST_F(SpeicherFehlerTest, StopsWithTheMessageAndAFailureStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            beantworteMeldung();
            SpeicherFehler();
        },
        ::testing::ExitedWithCode(kSpeicherFehlerStatus), "");
}

TEST_F(SpeicherFehlerTest, IsTheNewHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            InstalliereSpeicherFehler();
            beantworteMeldung();
            // More than any machine has: the allocation fails and the handler runs.
            void* p = ::operator new (std::size_t{1} << 62);
            ::operator delete(p);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(kSpeicherFehlerStatus), "");
}

} // namespace
