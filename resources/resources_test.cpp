// Checks one program's compiled resources: the texts, menus and templates it looks up exist,
// and every image decodes.
#include <QGuiApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/resource.h"

namespace {

const rc::ResourceModule& Module() {
    const rc::ResourceModule* module = rc::FindResourceModule(rc::GetProgramInstance());
    EXPECT_NE(module, nullptr);
    return *module;
}

std::string Text(UINT id) {
    char buffer[512];
    return LoadString(rc::GetProgramInstance(), id, buffer, sizeof buffer) > 0 ? buffer : "";
}

bool Decodes(const rc::ImageResource& image) {
    QImage decoded;
    return decoded.loadFromData(image.bytes, static_cast<int>(image.size)) && !decoded.isNull();
}

TEST(Resources, ModuleIsTheProgram) {
    EXPECT_STREQ(Module().name, PROGRAM_NAME);
}

TEST(Resources, SharedTextsAndTemplates) {
    EXPECT_EQ(Text(1480), "Fehler");
    for (const char* name : {"MELDUNG1", "EINGABE1"})
        EXPECT_NE(rc::FindDialogTemplate(rc::GetProgramInstance(), name), nullptr) << name;
    for (WORD number : {32512, 32513})
        EXPECT_NE(rc::FindDialogTemplate(rc::GetProgramInstance(), MAKEINTRESOURCE(number)),
                  nullptr)
            << number;
    for (const char* name : {"BMP_STOP", "BMP_QUESTION", "BMP_EXCLAMATION", "BMP_INFORMATION"})
        EXPECT_NE(rc::FindBitmapResource(rc::GetProgramInstance(), name), nullptr) << name;
}

TEST(Resources, ProgramMenus) {
    const std::string program = PROGRAM_NAME;
    std::vector<const char*> menus;
    if (program == "velorin")
        menus = {"MENU_NOWINDOW",    "MENU_SZNWINDOW",   "MENU_SZN_SCR_WINDOW",
                 "MENU_NTZWINDOW",   "MENU_KAMWINDOW",   "MENU_SCRWINDOW",
                 "MENU_SPL2DWINDOW", "MENU_SPL3DWINDOW", "MENU_MATERIALEDITOR"};
    else if (program == "quastrel")
        menus = {"MENU_MAIN"};
    else
        menus = {"DOLBANA"};
    for (const char* name : menus) {
        const rc::MenuTemplate* menu = rc::FindMenuTemplate(rc::GetProgramInstance(), name);
        ASSERT_NE(menu, nullptr) << name;
        EXPECT_GT(menu->itemCount, 0) << name;
    }
}

TEST(Resources, EveryImageDecodes) {
    int argc = 0;
    QGuiApplication app(argc, nullptr);
    const rc::ResourceModule& module = Module();
    const auto check = [](const rc::ImageEntry* entries, int count) {
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(Decodes(*entries[i].image))
                << (entries[i].name.text ? entries[i].name.text : "#") << entries[i].name.number;
    };
    check(module.bitmaps, module.bitmapCount);
    check(module.cursors, module.cursorCount);
    check(module.icons, module.iconCount);
}

TEST(Resources, StringsAreSortedAndUnique) {
    const rc::ResourceModule& module = Module();
    for (int i = 1; i < module.stringCount; ++i)
        EXPECT_LT(module.strings[i - 1].id, module.strings[i].id);
}

} // namespace
