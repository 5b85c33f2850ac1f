// TFileDialog on test templates: the lists, and which names close the dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/kernel/resource.h"
#include "platform/owl/owl.h"
#include "platform/testing/testkit.h"

namespace {

using namespace platform::testing;

// Runs the open and save-as dialogs on small templates registered as a resource module, and checks
// what the lists show, which entries end the dialog and what is left in the path buffer. A test
// puts a start pattern in the buffer, hands onDialog a callback for the template and then calls
// ExecDialog. The callback works the controls while the dialog runs and has to end it with Ok or
// Cancel, or ExecDialog would not return. What it reads goes into captured locals, because the
// checks come after the dialog has ended.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// kSaveItems below picks entries from this table by index and leaves out index 3, the file list.
// Inserting or moving an entry here therefore means changing the indexes there.
const rc::DialogItemTemplate kOpenItems[] = {
    {"BorShade", "", 0xFFFF, kChild | BSS_GROUP, 0, 8, 8, 152, 20},
    {"COMBOBOX", "", ID_FNAME, kChild | WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 56, 12, 96,
     40},
    {"STATIC", "", ID_FPATH, kChild | SS_LEFT, 0, 30, 36, 130, 8},
    {"LISTBOX", "", ID_FLIST, kChild | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 0, 12, 66,
     64, 70},
    {"LISTBOX", "", ID_DLIST, kChild | WS_TABSTOP | LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 0, 92, 66,
     64, 70},
    {"BorBtn", "&Ok", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 176, 18, 37, 25},
    {"BorBtn", "&Cancel", IDCANCEL, kChild | WS_TABSTOP, 0, 176, 60, 37, 25},
};
// Save as: the same without the file list.
const rc::DialogItemTemplate kSaveItems[] = {
    kOpenItems[0], kOpenItems[1], kOpenItems[2], kOpenItems[4], kOpenItems[5], kOpenItems[6],
};
const rc::DialogTemplate kOpen = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0,
                                  20,
                                  20,
                                  220,
                                  146,
                                  "Datei öffnen",
                                  "BorDlg",
                                  nullptr,
                                  8,
                                  "Helv",
                                  kOpenItems,
                                  static_cast<int>(std::size(kOpenItems))};
// Differs from kOpen only in the caption and the item table. The item count is taken from the
// array, here 6 against 7 for kOpen.
const rc::DialogTemplate kSave = {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
                                  0,
                                  20,
                                  20,
                                  220,
                                  146,
                                  "Datei speichern als",
                                  "BorDlg",
                                  nullptr,
                                  8,
                                  "Helv",
                                  kSaveItems,
                                  static_cast<int>(std::size(kSaveItems))};
// The entries are keyed by number, with a null name. The same numbers go to TFileDialog as
// resource id, and the tests pass them to onDialog in the form "#32512".
const rc::DialogEntry kDialogs[] = {{{nullptr, SD_FILEOPEN}, &kOpen},
                                    {{nullptr, SD_FILESAVE}, &kSave}};
// The 2 after kDialogs is its length, written by hand; a further dialog entry needs it raised.
const rc::ResourceModule kModule = {
    "filedialogprobe", nullptr, 0, nullptr, 0, kDialogs, 2, nullptr, 0, nullptr, 0, nullptr, 0};

// The static registers the module on the first call only, so the tests share one handle although
// each builds its own TModule.
HINSTANCE probeInstance() {
    static HINSTANCE instance = rc::RegisterResourceModule(&kModule);
    return instance;
}

// Returns the entries in the order the list box holds them, which for these LBS_SORT lists is
// sorted. A count of zero or a negative error value skips the loop and gives an empty vector.
std::vector<std::string> listItems(HWND dlg, int id) {
    std::vector<std::string> items;
    auto n = SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
        char text[256] = "";
        // LB_GETTEXT takes no buffer size, so the 256 bytes have to hold the longest entry and its
        // terminating zero.
        SendDlgItemMessage(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i),
                           reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

class FileDialogTest : public WindowTest {
protected:
    // The base set-up runs before tempPath is used, and "sub" is made before the files because
    // ofstream does not create directories. "notiz.txt" is the one file that "*.szn" must leave
    // out and "*.txt" must find.
    void SetUp() override {
        WindowTest::SetUp();
        std::filesystem::create_directory(tempPath("sub"));
        for (const char* f : {"a.szn", "b.szn", "notiz.txt", "sub/c.szn"})
            std::ofstream(tempPath(f)) << "x";
        dir = tempDir().string();
    }
    std::string dir;
};

TEST_F(FileDialogTest, HiddenEntriesStayOutAndTheNextDialogStartsWhereTheLastWasLeft) {
    TModule module("Probe", probeInstance());
    std::filesystem::create_directory(tempPath(".git"));
    // This name matches "*.szn", so only its leading dot can keep it out of the file list.
    std::ofstream(tempPath(".versteckt.szn")) << "x";
    char path[260];
    std::snprintf(path, sizeof path, "%s/*.szn", dir.c_str());
    std::vector<std::string> files, dirs;
    // Open: into "sub" by the directory list, then Cancel.
    onDialog("#32512", [&](HWND dlg) {
        // Both lists are read before the directory changes, so they describe the start directory.
        files = listItems(dlg, ID_FLIST);
        dirs = listItems(dlg, ID_DLIST);
        // Ok on a directory name enters it and keeps the dialog open, which is why the Cancel
        // click that follows still finds its button.
        SetDlgItemText(dlg, ID_FNAME, "sub");
        click(GetDlgItem(dlg, IDOK), 5, 5);
        click(GetDlgItem(dlg, IDCANCEL), 5, 5);
    });
    module.ExecDialog(new TFileDialog(nullptr, SD_FILEOPEN, path, nullptr, sizeof path));
    EXPECT_EQ(files, (std::vector<std::string>{"a.szn", "b.szn"}));
    EXPECT_EQ(dirs, (std::vector<std::string>{"[..]", "[sub]"}));
    // Save as with a bare pattern starts in "sub".
    char shownPath[260] = "";
    onDialog("#32513", [&](HWND dlg) {
        GetDlgItemText(dlg, ID_FPATH, shownPath, sizeof shownPath);
        click(GetDlgItem(dlg, IDCANCEL), 5, 5);
    });
    // No directory part here: the start directory has to come from the first dialog, even though
    // that one ended with Cancel.
    char bare[260] = "*.szn";
    module.ExecDialog(new TFileDialog(nullptr, SD_FILESAVE, bare, nullptr, sizeof bare));
    EXPECT_EQ(std::string(shownPath), dir + "/sub");
}

TEST_F(FileDialogTest, ListsShowThePatternAndTheDirectories) {
    TModule module("Probe", probeInstance());
    char path[260];
    std::snprintf(path, sizeof path, "%s/*.szn", dir.c_str());
    std::vector<std::string> files, dirs;
    char shownPath[260] = "", shownName[260] = "";
    DWORD selection = 0;
    onDialog("#32512", [&](HWND dlg) {
        files = listItems(dlg, ID_FLIST);
        dirs = listItems(dlg, ID_DLIST);
        GetDlgItemText(dlg, ID_FPATH, shownPath, sizeof shownPath);
        GetDlgItemText(dlg, ID_FNAME, shownName, sizeof shownName);
        // The name field has the focus with its text selected: typing replaces it.
        selection = static_cast<DWORD>(SendDlgItemMessage(dlg, ID_FNAME, CB_GETEDITSEL, 0, 0));
        click(GetDlgItem(dlg, IDCANCEL), 5, 5);
    });
    EXPECT_EQ(module.ExecDialog(new TFileDialog(nullptr, SD_FILEOPEN, path, nullptr, sizeof path)),
              IDCANCEL);
    EXPECT_EQ(selection, MAKELONG(0, 5));
    EXPECT_EQ(files, (std::vector<std::string>{"a.szn", "b.szn"}));
    EXPECT_EQ(dirs, (std::vector<std::string>{"[..]", "[sub]"}));
    EXPECT_EQ(std::string(shownPath), dir);
    EXPECT_STREQ(shownName, "*.szn");
    EXPECT_EQ(std::string(path), dir + "/*.szn"); // Cancel leaves the buffer alone
}

TEST_F(FileDialogTest, OnlyAValidFileNameCloses) {
    TModule module("Probe", probeInstance());
    std::filesystem::path oldCwd = std::filesystem::current_path();
    // A row with closes set uses result and leaves directory and pattern null; the other rows do
    // the reverse. The checks must look at closes before they touch these pointers.
    struct Case {
        int templateId;
        const char* entry;
        bool closes;
        const char* result;    // the path after Ok, relative to the directory
        const char* directory; // where the lists stand when the dialog stays
        const char* pattern;
        int bufferSize;
    } cases[] = {
        {SD_FILEOPEN, "a.szn", true, "a.szn", nullptr, nullptr, 260},
        {SD_FILEOPEN, "szene", true, "szene.szn", nullptr, nullptr, 260}, // default extension
        {SD_FILEOPEN, "sub/c.szn", true, "sub/c.szn", nullptr, nullptr, 260},
        {SD_FILESAVE, "neu", true, "neu.szn", nullptr, nullptr, 260},
        {SD_FILEOPEN, "sub", false, nullptr, "sub", "*.szn", 260}, // a directory: enter it
        {SD_FILEOPEN, "sub/", false, nullptr, "sub", "*.szn", 260},
        {SD_FILEOPEN, "*.txt", false, nullptr, "", "*.txt", 260}, // a pattern: new list
        {SD_FILEOPEN, "böse|name", false, nullptr, "", "*.szn", 260},
        {SD_FILEOPEN, "fehlt/x.szn", false, nullptr, "", "*.szn", 260},
        {SD_FILEOPEN, "", false, nullptr, "", "*.szn", 260},
        {SD_FILEOPEN, "a.szn", false, nullptr, "", "*.szn", 12}, // does not fit the buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::vector<char> path(static_cast<std::size_t>(c.bufferSize), 0);
        // A 12-byte buffer holds the 6 bytes of "*.szn" with its zero but is too small for the
        // start path with the directory. That row therefore uses the bare pattern and makes the
        // temporary directory the current one, so the lists still stand there.
        std::string start = c.bufferSize >= 20 ? dir + "/*.szn" : "*.szn";
        if (c.bufferSize < 20) std::filesystem::current_path(tempDir());
        // Copies at most size - 1 characters; the vector was filled with zeros, so the last byte
        // ends the string even when the text is cut.
        std::strncpy(path.data(), start.c_str(), path.size() - 1);
        // d is read only inside the callback, while the dialog is still running.
        auto* d = new TFileDialog(nullptr, c.templateId, path.data(), nullptr, c.bufferSize);
        bool stayed = false;
        std::string listedDir, listedPattern;
        std::vector<std::string> files;
        onDialog(c.templateId == SD_FILEOPEN ? "#32512" : "#32513", [&](HWND dlg) {
            SetDlgItemText(dlg, ID_FNAME, c.entry);
            click(GetDlgItem(dlg, IDOK), 5, 5);
            // Tells whether Ok ended the dialog. If it did, the callback returns at once, as there
            // are no lists left to read and no Cancel to press.
            stayed = IsWindowVisible(dlg) != FALSE;
            if (!stayed) return;
            listedDir = d->Directory();
            listedPattern = d->Pattern();
            files = listItems(dlg, ID_FLIST);
            click(GetDlgItem(dlg, IDCANCEL), 5, 5);
        });
        int result = module.ExecDialog(d);
        EXPECT_EQ(result, c.closes ? IDOK : IDCANCEL);
        EXPECT_EQ(stayed, !c.closes);
        if (c.closes) {
            EXPECT_EQ(std::string(path.data()), dir + "/" + c.result);
        } else {
            // Cancel must leave the start text in the buffer even after the dialog moved to
            // another directory or took a new pattern.
            EXPECT_EQ(std::string(path.data()), start);
            // A directory of "sub" expects dir + "/sub"; an empty one expects dir itself, without
            // a trailing slash.
            std::string expectDir = *c.directory ? dir + "/" + c.directory : dir;
            EXPECT_EQ(listedDir, expectDir);
            EXPECT_EQ(listedPattern, c.pattern);
        }
        // The closes test comes first because pattern is null in the closing rows, and a
        // std::string must not be built from null.
        if (!c.closes && std::string(c.pattern) == "*.txt") {
            EXPECT_EQ(files, std::vector<std::string>{"notiz.txt"});
        }
        if (!c.closes && c.directory && std::string(c.directory) == "sub") {
            EXPECT_EQ(files, std::vector<std::string>{"c.szn"});
        }
    }
    // The current directory belongs to the whole process, so it is put back for later tests. The
    // checks in the loop are EXPECTs, which do not leave the function, so a failed one still gets
    // here.
    std::filesystem::current_path(oldCwd);
}

} // namespace
