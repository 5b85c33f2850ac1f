/*
 * Checks how bodies move, link, copy and read themselves. The tree tests share a fixture that
 * links seven bodies before each test; these bodies add their name to one common log when they are
 * translated or rotated, so the log shows which bodies a hierarchy call reached and in what order.
 * The record tests write a body to a temporary stream, look at its raw bytes, rewind and read it
 * back. The last test covers the linked list helpers without a body.
 */
#include "model/koerper.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/binaerdatei.h"

namespace {

// Bodies that log their translations, to see the order of hierarchy-wide moves.
class TProtokollKoerper : public TKoerper {
public:
    explicit TProtokollKoerper(const char* n, std::string* log) : log_(log) { SetName(n); }
    void Translate(double dx, double dy, double dz) override {
        *log_ += name;
        TKoerper::Translate(dx, dy, dz);
    }
    void Rotate(double alpha, double beta, double gamma, const TVektor& zentrum) override {
        *log_ += name;
        zentren.push_back(zentrum);
        TKoerper::Rotate(alpha, beta, gamma, zentrum);
    }
    std::vector<TVektor> zentren;

private:
    std::string* log_;
};

// Takes the names in the order of the reference list, so the result also shows sibling order. A
// body without children gives an empty vector.
std::vector<std::string> Kinder(const TKoerper& k) {
    std::vector<std::string> n;
    for (TKoerperVerweis* v = k.hierarchie.kinder; v; v = v->Naechster())
        n.push_back(v->kind->koerper->name);
    return n;
}

// A: B, C; B: D, E; D: F; C: G
struct Baum : ::testing::Test {
    // Declared before k: members are destroyed in reverse order, so the string outlives the bodies
    // that hold a pointer to it.
    std::string log;
    std::vector<std::unique_ptr<TProtokollKoerper>> k;
    TKoerper* operator[](char c) { return k[static_cast<size_t>(c - 'A')].get(); }
    void SetUp() override {
        for (const char* n : {"A", "B", "C", "D", "E", "F", "G"})
            k.push_back(std::make_unique<TProtokollKoerper>(n, &log));
        auto link = [&](char p, char c) {
            ASSERT_EQ(Hierarchie::Verknuepfe(&(*this)[p]->hierarchie, &(*this)[c]->hierarchie), 1);
        };
        link('A', 'B'), link('A', 'C'), link('B', 'D'), link('B', 'E'), link('D', 'F');
        link('C', 'G');
    }
};

// F before G tells this numbering from plain breadth first (A B C D E G F), and E before F tells
// it from plain preorder (A B D F E C G). The children of a body form a block, then the blocks
// below them follow, first child first.
TEST_F(Baum, NachfahrenSindBlockweiseTiefeZuerstNummeriert) {
    std::string folge;
    for (int n = 0;; ++n) {
        int zaehler = 0;
        TKoerper* o = Hierarchie::GetNachfahre((*this)['A'], n, zaehler);
        if (!o) break;
        folge += o->name;
    }
    EXPECT_EQ(folge, "ABCDEFG");
    int zaehler = 0;
    EXPECT_EQ(Hierarchie::GetNachfahre((*this)['A'], -1, zaehler), nullptr);

    log.clear();
    (*this)['A']->TranslateHierarchie(1, 2, 3, 1);
    EXPECT_EQ(log, "ABCDEFG");
    log.clear();
    (*this)['B']->TranslateHierarchie(1, 2, 3, 0);
    EXPECT_EQ(log, "B");
    log.clear();
    (*this)['F']->TranslateHierarchie(1, 0, 0, 1);
    EXPECT_EQ(log, "F"); // no children: moved exactly once
    // One unit came from moving A with its descendants and one from F's own move, 1 + 1 = 2. B's
    // move had 0 as its last argument and did not reach F.
    EXPECT_EQ((*this)['F']->pivot.ursprung.a, 2.0);
}

TEST_F(Baum, RotateEigenHierarchieDrehtAlleUmDenUrsprungDesErsten) {
    (*this)['A']->pivot.SetUrsprung(5, 6, 7);
    (*this)['A']->RotateEigenHierarchie(0, 0, 1.0, 1);
    EXPECT_EQ(log, "ABCDEFG");
    for (char c : std::string("ABCDEFG")) {
        auto* p = static_cast<TProtokollKoerper*>((*this)[c]);
        ASSERT_EQ(p->zentren.size(), 1u);
        // Only A was given an origin with a = 5, so this value in the other bodies shows that they
        // turned about A's origin and not about their own.
        EXPECT_EQ(p->zentren[0].a, 5.0);
    }
}

TEST_F(Baum, VerknuepfenVerschiebtUndVerweigertZyklen) {
    // Linking to the same parent again adds no second reference.
    EXPECT_EQ(Hierarchie::Verknuepfe(&(*this)['A']->hierarchie, &(*this)['B']->hierarchie), 1);
    EXPECT_EQ(Kinder(*(*this)['A']), (std::vector<std::string>{"B", "C"}));

    // Moving a child: the old parent loses it, the new one gains it at its tail.
    EXPECT_EQ(Hierarchie::Verknuepfe(&(*this)['C']->hierarchie, &(*this)['E']->hierarchie), 1);
    EXPECT_EQ(Kinder(*(*this)['B']), (std::vector<std::string>{"D"}));
    EXPECT_EQ(Kinder(*(*this)['C']), (std::vector<std::string>{"G", "E"}));
    EXPECT_EQ((*this)['E']->hierarchie.eltern, &(*this)['C']->hierarchie);

    // A body may not become its own ancestor or parent.
    for (char p : std::string("ABDF")) {
        // The parents tried for A are A itself, its child B, its grandchild D and its
        // great-grandchild F, so looking one level up is not enough.
        EXPECT_EQ(Hierarchie::Verknuepfe(&(*this)[p]->hierarchie, &(*this)['A']->hierarchie), 0);
        EXPECT_EQ(Hierarchie::Verknuepfe(&(*this)['F']->hierarchie, &(*this)['B']->hierarchie), 0);
    }
    EXPECT_EQ((*this)['A']->hierarchie.eltern, nullptr);
    EXPECT_EQ(Kinder(*(*this)['F']), std::vector<std::string>{});

    // Detaching clears the child's parent.
    Hierarchie::Loese(&(*this)['A']->hierarchie, &(*this)['C']->hierarchie);
    EXPECT_EQ((*this)['C']->hierarchie.eltern, nullptr);
    EXPECT_EQ(Kinder(*(*this)['A']), (std::vector<std::string>{"B"}));
}

TEST_F(Baum, LoeschenHaengtKinderAnDenElternteil) {
    // Delete the middle of A -> B -> D: D and E become children of A, at its tail.
    k[1].reset();
    // B's reference disappears, which leaves C in front, and B's children are added behind it in
    // their old order.
    EXPECT_EQ(Kinder(*(*this)['A']), (std::vector<std::string>{"C", "D", "E"}));
    EXPECT_EQ((*this)['D']->hierarchie.eltern, &(*this)['A']->hierarchie);
    // Deleting the root leaves its children as roots.
    k[0].reset();
    for (char c : std::string("CDE"))
        EXPECT_EQ((*this)[c]->hierarchie.eltern, nullptr);
    EXPECT_EQ(Kinder(*(*this)['D']), std::vector<std::string>{"F"});
}

// Expects the stream to stand at its end, since the position gives the size. The rewind is also
// needed to switch from writing to reading.
std::vector<unsigned char> Datei(FILE* d) {
    std::vector<unsigned char> b(static_cast<size_t>(std::ftell(d)));
    std::rewind(d);
    EXPECT_EQ(std::fread(b.data(), 1, b.size(), d), b.size());
    return b;
}

TEST(Koerper, BasisrecordUndLesenAusDemStrom) {
    TKoerper k;
    k.SetName("Kugel");
    k.SetTyp(4);
    k.pivot.SetUrsprung(1, 2, 3);
    FILE* d = std::tmpfile();
    ASSERT_EQ(k.Write(d), 1);
    std::vector<unsigned char> b = Datei(d);
    ASSERT_EQ(b.size(), 2u + 2u + 5u + 98u);
    EXPECT_EQ(std::vector<unsigned char>(b.begin(), b.begin() + 9),
              (std::vector<unsigned char>{4, 0, 5, 0, 'K', 'u', 'g', 'e', 'l'}));

    std::rewind(d);
    int16_t ok = 0;
    TKoerper gelesen(d, ok);
    EXPECT_EQ(ok, 1);
    EXPECT_STREQ(gelesen.name, "Kugel");
    EXPECT_EQ(gelesen.GetTypWert(), 0); // reset after reading; subclasses set their own
    EXPECT_EQ(gelesen.pivot.ursprung.c, 3.0);

    // Read takes kind and name only.
    std::rewind(d);
    TKoerper alt;
    EXPECT_EQ(alt.Read(d), 1);
    EXPECT_EQ(alt.GetTypWert(), 4);
    // 2 bytes of kind, 2 of name length and 5 of name; the 98 bytes that follow stay unread.
    EXPECT_EQ(std::ftell(d), 9);
    std::fclose(d);
}

TEST(Koerper, BeschaedigteKoepfeWerdenAbgelehnt) {
    // Lengths are signed 16-bit words, low byte first: {0x00, 0x01} is 256, one over the limit,
    // and {0xFF, 0xFF} is -1. The last case has a whole name but 5 of the 98 bytes that must
    // follow it.
    struct Fall {
        const char* was;
        std::vector<unsigned char> bytes;
    } faelle[] = {
        {"leer", {}},
        {"nur Art", {4, 0}},
        {"Name zu kurz", {4, 0, 5, 0, 'K', 'u'}},
        {"Laenge ueber 255", {4, 0, 0x00, 0x01}},
        {"negative Laenge", {4, 0, 0xFF, 0xFF}},
        {"Rahmen zu kurz", {4, 0, 1, 0, 'X', 0, 0, 1, 2, 3}},
    };
    for (const auto& f : faelle) {
        FILE* d = std::tmpfile();
        if (!f.bytes.empty()) std::fwrite(f.bytes.data(), 1, f.bytes.size(), d);
        std::rewind(d);
        // Starts as 1 so that a constructor that left it alone would fail the check.
        int16_t ok = 1;
        TKoerper k(d, ok);
        EXPECT_EQ(ok, 0) << f.was;
        std::fclose(d);
    }
    // A name of 255 characters is the longest accepted.
    FILE* d = std::tmpfile();
    SchreibeKleineZahl(d, 0);
    SchreibeKleineZahl(d, 255);
    std::string lang(255, 'n');
    std::fwrite(lang.data(), 1, lang.size(), d);
    std::rewind(d);
    TKoerper k;
    EXPECT_EQ(k.Read(d), 1);
    EXPECT_EQ(std::strlen(k.name), 255u);
    std::fclose(d);
}

TEST(Koerper, CopyToKopiertOhneEreignisseUndHierarchie) {
    TKoerper eltern, quelle, ziel;
    quelle.SetName("Quelle");
    quelle.SetTyp(4);
    quelle.flag = 1;
    quelle.pivot.SetUrsprung(9, 8, 7);
    Hierarchie::Verknuepfe(&eltern.hierarchie, &quelle.hierarchie);
    ziel.ereignisse = reinterpret_cast<TEreignisliste*>(&ziel); // only compared, never used
    EXPECT_EQ(quelle.CopyTo(&ziel), 1);
    EXPECT_STREQ(ziel.name, "Quelle");
    EXPECT_EQ(ziel.GetTypWert(), 4);
    EXPECT_EQ(ziel.flag, 1);
    EXPECT_EQ(ziel.pivot.ursprung.a, 9.0);
    EXPECT_EQ(ziel.ereignisse, nullptr);
    EXPECT_EQ(ziel.hierarchie.eltern, nullptr);
    // The back pointer must stay on the target itself; a plain member copy would point it at
    // quelle.
    EXPECT_EQ(ziel.hierarchie.koerper, &ziel);
    EXPECT_EQ(quelle.CopyTo(nullptr), 0);
}

TEST(Liste, LoescheNachfolgerUndLetzterKnoten) {
    auto* a = new TListenKnoten();
    TListenKnoten* kopf = nullptr;
    for (int i = 0; i < 3; ++i)
        VorneEinfuegen(kopf, new TListenKnoten());
    VorneEinfuegen(kopf, a);
    EXPECT_NE(LetzterKnoten(a), a);
    // a stands in front of three nodes; the call frees those three and keeps a, which the test
    // then deletes itself.
    LoescheNachfolger(a);
    EXPECT_EQ(LetzterKnoten(a), a);
    EXPECT_EQ(a->nachfolger, nullptr);
    EXPECT_EQ(LetzterKnoten(nullptr), nullptr);
    delete a;
}

} // namespace
