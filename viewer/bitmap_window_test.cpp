/*
 * Drives the whole viewer from outside: the tests write BMP files with BmpBauplan, start a
 * TViewerApplication on a command line and look at the caption, the window sizes, captured pixels
 * or collected messages. Starte must run before titel, grau101, client and Oeffne, since it sets
 * the fenster they use; Oeffne then plays the open dialog. BmpBauplan writes its fields unchecked,
 * so the same builder yields good files and damaged ones.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_test_fixture.h"
#include "platform/testing/testkit.h"
#include "viewer/bitmap_window.h"
#include "viewer/viewer_application.h"

namespace {

using platform::testing::pump;

// The bytes of a BMP file: file header, info header, palette, rows bottom-up. pixel(x, y)
// gives the value of a pixel (an index, or 0xRRGGBB for 24 bits), y counted from the top.
struct BmpBauplan {
    int32_t breite = 8, hoehe = 6;
    uint16_t bits = 24;
    uint32_t kompression = 0;
    // Written as it stands, apart from the palette's real length, so a header can claim more
    // colours than follow.
    uint32_t farbenBenutzt = 0;
    // Only the number written; the header that follows keeps its 40 bytes.
    uint32_t kopfGroesse = 40;
    std::vector<uint32_t> palette; // 0xRRGGBB
    uint32_t (*pixel)(int x, int y) = [](int x, int y) -> uint32_t {
        // In taller pictures green runs over: y = 7 gives 280, so green is 0x18 and the carry
        // lands in red. Bytes and the tests split the value in the same way, so both see the same
        // colour.
        return static_cast<uint32_t>(x * 30) << 16 | static_cast<uint32_t>(y * 40) << 8 | 0x40;
    };

    std::vector<uint8_t> Bytes() const {
        const uint32_t zeile = ((breite * bits + 31) & ~31) / 8;
        const uint32_t bild = zeile * static_cast<uint32_t>(hoehe);
        const uint32_t off = 14 + 40 + 4 * static_cast<uint32_t>(palette.size());
        std::vector<uint8_t> b;
        auto w16 = [&b](uint32_t v) {
            b.push_back(v & 0xFF);
            b.push_back((v >> 8) & 0xFF);
        };
        auto w32 = [&](uint32_t v) {
            w16(v & 0xFFFF);
            w16(v >> 16);
        };
        b.push_back('B');
        b.push_back('M');
        w32(off + bild);
        w32(0);
        w32(off);
        w32(kopfGroesse);
        w32(static_cast<uint32_t>(breite));
        w32(static_cast<uint32_t>(hoehe));
        w16(1);
        w16(bits);
        w32(kompression);
        w32(bild);
        w32(2835);
        w32(2835);
        w32(farbenBenutzt);
        w32(0);
        for (uint32_t f : palette) {
            b.push_back(f & 0xFF);
            b.push_back((f >> 8) & 0xFF);
            b.push_back((f >> 16) & 0xFF);
            b.push_back(0);
        }
        for (int y = hoehe - 1; y >= 0; --y) {
            // Starts at zero, so padding bytes and depths without a branch below, such as 16, stay
            // zero.
            std::vector<uint8_t> reihe(zeile, 0);
            for (int x = 0; x < breite; ++x) {
                const uint32_t p = pixel(x, y);
                if (bits == 24) {
                    reihe[3 * x] = p & 0xFF;
                    reihe[3 * x + 1] = (p >> 8) & 0xFF;
                    reihe[3 * x + 2] = (p >> 16) & 0xFF;
                } else if (bits == 8) {
                    reihe[x] = static_cast<uint8_t>(p);
                } else if (bits == 4) {
                    // The left pixel of a pair takes the high half: x = 2 goes to the upper four
                    // bits of byte 1, x = 3 to the lower.
                    reihe[x / 2] |= static_cast<uint8_t>((p & 0xF) << (x % 2 ? 0 : 4));
                }
            }
            b.insert(b.end(), reihe.begin(), reihe.end());
        }
        return b;
    }
};

class DolbanaTest : public platform::testing::WindowTest {
protected:
    // Handlers go first, since they may hold references to a test's locals; the application ends
    // before the base class clears up.
    void TearDown() override {
        platform::clearModalHandlers();
        app.reset();
        WindowTest::TearDown();
    }
    std::string Schreibe(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string pfad = tempPath(name).string();
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // the path is returned.
        std::ofstream(pfad, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return pfad;
    }
    // Collecting begins before the window is made, because SetupWindow may already report a bad
    // file. The application is set up step by step without Run, so the test keeps control. A
    // failed ASSERT_NE leaves only this function, not the test.
    void Starte(const std::string& befehlszeile) {
        dialogs_test::SammleMeldungen(meldungen);
        app = std::make_unique<TViewerApplication>("Dolbana", rc::GetProgramInstance(), 0,
                                                   befehlszeile.c_str(), SW_SHOWNORMAL);
        app->InitMainWindow();
        fenster = dynamic_cast<TBitmapWindow*>(app->MainWindow);
        fenster->Attr.X = 10;
        fenster->Attr.Y = 10;
        ASSERT_NE(app->MakeWindow(fenster), nullptr);
        fenster->Show(SW_SHOW);
        pump();
    }
    std::string titel() const {
        char text[512] = "";
        GetWindowText(fenster->HWindow, text, sizeof text);
        return text;
    }
    bool grau101() const {
        return GetMenuState(GetMenu(fenster->HWindow), 101, MF_BYCOMMAND) & MF_GRAYED;
    }
    SIZE client() const {
        RECT r;
        GetClientRect(fenster->HWindow, &r);
        return SIZE{r.right, r.bottom};
    }
    void Oeffne(const std::string& pfad) {
        // The handler must be waiting before the command is sent: the dialog is modal, and
        // SendMessage returns only after it has closed.
        platform::testing::onDialog("#32512", [pfad](HWND d) {
            SetDlgItemText(d, ID_FNAME, pfad.c_str());
            SendMessage(d, WM_COMMAND, IDOK, 0);
        });
        SendMessage(fenster->HWindow, WM_COMMAND, 24330, 0);
        pump();
    }

    std::unique_ptr<TViewerApplication> app;
    TBitmapWindow* fenster = nullptr;
    std::vector<std::string> meldungen;
};

TEST_F(DolbanaTest, WithoutACommandLineAnEmptyWindowTitledDolbana) {
    Starte("");
    EXPECT_EQ(titel(), "Dolbana");
    EXPECT_TRUE(grau101());
    EXPECT_FALSE(fenster->zustand->HatBild());
    EXPECT_TRUE(meldungen.empty());
}

TEST_F(DolbanaTest, ThePictureIsShownPixelExactAtItsOwnSizeWithSizeBitsAndKilobytes) {
    BmpBauplan plan;
    plan.breite = 120;
    plan.hoehe = 60;
    // The command line is taken whole: blanks and quotes belong to the path.
    const std::string pfad = Schreibe("Ein \"Bild\" 1.BMP", plan.Bytes());
    Starte(pfad);
    ASSERT_TRUE(fenster->zustand->HatBild());
    std::string erwartet = pfad;
    for (char& c : erwartet)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    EXPECT_EQ(titel(), "Dolbana - " + erwartet + " [120 x 60 x 24 / 21KB]");
    EXPECT_FALSE(grau101());
    const SIZE c = client();
    ASSERT_EQ(c.cx, 120);
    ASSERT_EQ(c.cy, 60);
    auto bild = platform::testing::capture(fenster->HWindow);
    int falsch = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            const uint32_t p = plan.pixel(x, y);
            falsch += bild.at(x, y) != RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    EXPECT_EQ(falsch, 0);
}

TEST_F(DolbanaTest, TheWindowKeepsWithinTheTrackingSizesAndThePictureFollows) {
    struct Fall {
        int breite, hoehe;
        const char* kopf;
    };
    const int rahmen = 2 * GetSystemMetrics(SM_CXFRAME);
    const int bildschirmX = GetSystemMetrics(SM_CXSCREEN),
              bildschirmY = GetSystemMetrics(SM_CYSCREEN);
    // The second picture is two and a half times the screen, 4800 wide on a screen of 1920; the
    // reader takes it only while both sides stay within kMaxBildSeite. Its size depends on the
    // machine, so no caption is compared.
    for (const Fall& f : {Fall{80, 60, "[80 x 60 x 24 / 14KB]"},
                          Fall{bildschirmX * 5 / 2, bildschirmY * 5 / 2, nullptr}}) {
        SCOPED_TRACE(f.breite);
        BmpBauplan plan;
        plan.breite = f.breite;
        plan.hoehe = f.hoehe;
        Starte(Schreibe("b" + std::to_string(f.breite) + ".bmp", plan.Bytes()));
        ASSERT_TRUE(fenster->zustand->HatBild());
        if (f.kopf) EXPECT_NE(titel().find(f.kopf), std::string::npos) << titel();
        RECT r;
        GetWindowRect(fenster->HWindow, &r);
        const SIZE c = client();
        if (f.breite < 100) {
            // The least window width: the picture is shown enlarged with its aspect.
            EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
            EXPECT_EQ(c.cx, GetSystemMetrics(SM_CXMINTRACK) - rahmen);
            EXPECT_EQ(c.cy, static_cast<int>(f.hoehe * c.cx / double(f.breite) + 0.5));
        } else {
            // No larger than the screen with its frame.
            EXPECT_EQ(r.right - r.left, bildschirmX + rahmen);
            EXPECT_EQ(r.bottom - r.top, bildschirmY + 2 * GetSystemMetrics(SM_CYFRAME));
        }
        // Starte builds the new application before the assignment would drop the old one, so the
        // old one is ended here first.
        app.reset();
    }
}

TEST_F(DolbanaTest, SixteenColourPicturesGoThroughTheDeviceBitmap) {
    BmpBauplan plan;
    // Wide enough that the menu bar keeps to one row.
    plan.breite = 160;
    plan.hoehe = 30;
    plan.bits = 4;
    // Red rises while blue falls: entry 0 is 0x0000FF and entry 15 is 0xFF0000, so no two entries
    // are alike.
    for (uint32_t i = 0; i < 16; ++i)
        plan.palette.push_back(i * 0x110000 + (15 - i) * 0x11);
    // Stripes five pixels wide that move with each row, so a picture turned upside down shows
    // other colours.
    plan.pixel = [](int x, int y) -> uint32_t { return static_cast<uint32_t>((x / 5 + y) % 16); };
    Starte(Schreibe("vier.bmp", plan.Bytes()));
    ASSERT_TRUE(fenster->zustand->HatBild());
    // The file says 0 colours used; the reader makes this 16, and that value sends Paint to the
    // device bitmap.
    EXPECT_EQ(fenster->zustand->bild.kopf.biClrUsed, 16u);
    ASSERT_EQ(client().cx, 160);
    auto bild = platform::testing::capture(fenster->HWindow);
    ASSERT_EQ(bild.width, 160);
    ASSERT_EQ(bild.height, 30);
    for (int y = 0; y < 30; y += 7)
        for (int x = 0; x < 160; x += 3) {
            const uint32_t f = plan.palette[plan.pixel(x, y)];
            EXPECT_EQ(bild.at(x, y), RGB((f >> 16) & 0xFF, (f >> 8) & 0xFF, f & 0xFF))
                << x << "," << y;
        }
}

TEST_F(DolbanaTest, DamagedFilesAreRefusedWithTheirMessageAndTheShownPictureStays) {
    BmpBauplan gut;
    gut.breite = 20;
    gut.hoehe = 10;
    Starte(Schreibe("gut.bmp", gut.Bytes()));
    ASSERT_TRUE(fenster->zustand->HatBild());
    const std::string titelVorher = titel();

    struct Fall {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* meldung;
    };
    auto mit = [](auto aendern) {
        BmpBauplan p;
        aendern(p);
        return p.Bytes();
    };
    // The good file with one 32-bit header field replaced.
    auto feld = [&gut](std::size_t ort, uint32_t wert) {
        // ort counts from the start of the file: 18 is the width and 22 the height, 4 and 8 bytes
        // into the info header at 14.
        std::vector<uint8_t> b = gut.Bytes();
        for (int i = 0; i < 4; ++i)
            b[ort + i] = static_cast<uint8_t>(wert >> (8 * i));
        return b;
    };
    const char* kein30 = "Bitmap nicht in Windows 3.0 Format!";
    std::vector<uint8_t> kurz = gut.Bytes();
    // Half of the last row's 60 bytes is missing: 624 bytes remain of 654.
    kurz.resize(kurz.size() - 30);
    std::vector<uint8_t> abgeschnitten = gut.Bytes();
    // Long enough for the file header and the info header's size, too short for the whole info
    // header.
    abgeschnitten.resize(30);
    // The reader's first failing check picks the message. An 8-bit file passes the depth check and
    // so reaches the one for compression; 0xFFFFFFFA is a height of -6; 0x00010000 is 65536 rows,
    // over the limit of 16384; 17 colours are more than 4 bits can index.
    std::vector<Fall> faelle = {
        {"alt.bmp", mit([](BmpBauplan& p) { p.kopfGroesse = 12; }), kein30},
        {"komprimiert.bmp", mit([](BmpBauplan& p) {
             p.bits = 8;
             p.kompression = 1;
             p.palette.assign(256, 0);
         }),
         "Komprimierte Bitmap kann nicht geladen werden!"},
        {"kurz.bmp", kurz, kein30},
        {"kopf.bmp", abgeschnitten, kein30},
        {"sechzehn.bmp", mit([](BmpBauplan& p) { p.bits = 16; }), kein30},
        {"breite0.bmp", mit([](BmpBauplan& p) { p.breite = 0; }), kein30},
        {"negativ.bmp", feld(22, 0xFFFFFFFA), kein30},
        {"riesig.bmp", feld(18, 0x7FFFFFFF), kein30},
        {"zeilen.bmp", feld(22, 0x00010000), kein30},
        {"farben.bmp", mit([](BmpBauplan& p) {
             p.bits = 4;
             p.farbenBenutzt = 17;
             p.palette.assign(16, 0);
         }),
         kein30},
    };
    for (const Fall& f : faelle) {
        // Cleared for each file, so the comparison also proves that exactly one message came.
        meldungen.clear();
        Oeffne(Schreibe(f.name, f.bytes));
        EXPECT_EQ(meldungen, (std::vector<std::string>{f.meldung})) << f.name;
        EXPECT_EQ(titel(), titelVorher) << f.name;
        EXPECT_EQ(fenster->zustand->bild.kopf.biWidth, 20) << f.name;
    }
    meldungen.clear();
    Oeffne(tempPath("fehlt.bmp").string());
    EXPECT_EQ(meldungen, (std::vector<std::string>{"Bitmapdatei kann nicht geöffnet werden!"}));
    EXPECT_FALSE(grau101());
}

TEST_F(DolbanaTest, RestoreSizeBringsBackTheFittedWindowAfterAResize) {
    BmpBauplan plan;
    plan.breite = 120;
    plan.hoehe = 90;
    Starte(Schreibe("gross.bmp", plan.Bytes()));
    RECT vorher;
    GetWindowRect(fenster->HWindow, &vorher);
    SetWindowPos(fenster->HWindow, 0, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    ASSERT_NE(client().cx, 120);
    // The picture is stretched to the new client area.
    auto gestreckt = platform::testing::capture(fenster->HWindow);
    // The client area is well over twice the picture's width, so its last two columns come from
    // one picture column.
    EXPECT_EQ(gestreckt.at(gestreckt.width - 1, 0), gestreckt.at(gestreckt.width - 2, 0));
    SendMessage(fenster->HWindow, WM_COMMAND, 101, 0);
    pump();
    RECT nachher;
    GetWindowRect(fenster->HWindow, &nachher);
    EXPECT_EQ(nachher.right - nachher.left, vorher.right - vorher.left);
    EXPECT_EQ(nachher.bottom - nachher.top, vorher.bottom - vorher.top);
    EXPECT_EQ(client().cx, 120);
    EXPECT_EQ(client().cy, 90);
}

TEST_F(DolbanaTest, TheOpenDialogListsBitmapsAndAddsTheirExtension) {
    BmpBauplan plan;
    plan.breite = 140;
    plan.hoehe = 30;
    const std::string bild = Schreibe("zweites.bmp", plan.Bytes());
    Schreibe("zweites", {'x'}); // a file of the bare name is not what is meant
    Starte("");
    std::string muster;
    // Capturing by reference works because the handler runs inside the SendMessage below, while
    // muster is alive.
    platform::testing::onDialog("#32512", [&](HWND d) {
        char text[128] = "";
        GetDlgItemText(d, ID_FNAME, text, sizeof text);
        muster = text;
        SetDlgItemText(d, ID_FNAME, tempPath("zweites").string().c_str());
        SendMessage(d, WM_COMMAND, IDOK, 0);
    });
    SendMessage(fenster->HWindow, WM_COMMAND, 24330, 0);
    pump();
    EXPECT_EQ(muster, "*.bmp");
    ASSERT_TRUE(fenster->zustand->HatBild());
    // The stored path ends in .bmp although the bare name was typed.
    EXPECT_EQ(fenster->zustand->dateiname, bild);
    EXPECT_EQ(client().cx, 140);
}

} // namespace
