// Text bodies from glyph outlines.
#include "generators/textkoerper.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "dialogs/warte_cursor.h"
#include "generators/fortschritt.h"
#include "generators/netz_teilung.h"
#include "generators/triangulierung.h"
#include "model/netz.h"

namespace {

// Tolerance per axis below which two points count as one. It is smaller than 1/65536, the finest
// step of the glyph coordinates, so neighbouring raw points stay apart.
constexpr double kPunktAbstand = 1e-5;

// The code points of a UTF-8 text with their bytes; a byte that starts no valid sequence
// stands for itself.
std::vector<std::pair<uint32_t, std::string>> Zeichen(const std::string& text) {
    std::vector<std::pair<uint32_t, std::string>> zeichen;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size(), i = 0;
    while (i < n) {
        unsigned char c = s[i];
        // The leading bits give the sequence length; 0 marks a byte that cannot start one, such as
        // a stray continuation byte.
        int laenge = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        uint32_t code = c;
        // The length check comes before the following bytes are read, so a sequence cut off at the
        // end of the text never reads past it.
        bool gut = laenge > 0 && i + static_cast<size_t>(laenge) <= n;
        if (gut && laenge > 1) {
            // The mask strips the length bits from the first byte, then each further byte adds six
            // bits. C3 A4 gives 3, then 3 * 64 + 36 = 228.
            code = c & (0x7F >> laenge);
            for (int k = 1; k < laenge; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) gut = false;
                code = code << 6 | (s[i + k] & 0x3F);
            }
        }
        if (!gut) {
            laenge = 1;
            code = c;
        }
        zeichen.emplace_back(code, text.substr(i, static_cast<size_t>(laenge)));
        i += static_cast<size_t>(laenge);
    }
    return zeichen;
}

void Anhaengen(TKontur& k, TKonturPunkt p) {
    // Compares with the last point only, which is enough to keep edges of zero length out of the
    // contour.
    if (!k.empty() && std::fabs(p.x - k.back().x) <= kPunktAbstand &&
        std::fabs(p.y - k.back().y) <= kPunktAbstand)
        return;
    k.push_back(p);
}

TKonturPunkt Mitte(TKonturPunkt a, TKonturPunkt b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

} // namespace

TRohUmriss LeseGlyphUmrisse(HDC dc, const std::string& text) {
    TRohUmriss roh;
    roh.text = text;
    MAT2 einheit;
    einheit.eM11.value = 1;
    einheit.eM22.value = 1;
    double versatz = 0.0;
    std::vector<BYTE> puffer;
    for (const auto& [code, zeichen] : Zeichen(text)) {
        // The glyph is placed behind the widths of the characters before it plus its own A.
        ABC abc;
        bool breiten = GetCharABCWidths(dc, code, code, &abc);
        // With A = 1, B = 8 and C = 1 the first glyph gets the offset 1 and the next character
        // starts from 10. If the widths cannot be read, the offset stays where it was.
        if (breiten) versatz += abc.abcA;
        // The entry is made before the outline is asked for, so a blank or a failed glyph still
        // has its place in the list, just without polygons.
        TRohGlyph& g = roh.glyphen.emplace_back();
        g.code = code;
        g.zeichen = zeichen;
        g.versatz = versatz;
        GLYPHMETRICS gm;
        // The first call, without a buffer, returns only the size needed. GDI_ERROR is the largest
        // DWORD and must be ruled out before the value is used as a size.
        DWORD groesse = GetGlyphOutline(dc, code, GGO_NATIVE, &gm, 0, nullptr, &einheit);
        if (groesse != GDI_ERROR && groesse > 0) {
            puffer.assign(groesse, 0);
            if (GetGlyphOutline(dc, code, GGO_NATIVE, &gm, groesse, puffer.data(), &einheit) ==
                GDI_ERROR)
                groesse = 0;
        } else {
            groesse = 0;
        }
        // Walk the polygon records; a record that does not fit ends the glyph.
        size_t pos = 0;
        while (pos + sizeof(TTPOLYGONHEADER) <= groesse) {
            TTPOLYGONHEADER kopf;
            // The records are copied out because nothing guarantees that their offsets in the byte
            // buffer are aligned for direct access.
            std::memcpy(&kopf, puffer.data() + pos, sizeof kopf);
            // cb counts the header too. A smaller value is refused because a cb of 0 would leave
            // pos where it is and the loop would not end.
            if (kopf.cb < sizeof kopf || pos + kopf.cb > groesse) break;
            TRohPolygon& p = g.polygone.emplace_back();
            p.start.punkt = kopf.pfxStart;
            size_t ende = pos + kopf.cb;
            size_t k = pos + sizeof kopf;
            // Each curve starts with two words, its type and its number of points. The count is
            // checked against the end of the polygon before any point is copied.
            while (k + 4 <= ende) {
                WORD kurve[2];
                std::memcpy(kurve, puffer.data() + k, sizeof kurve);
                k += 4;
                if (k + static_cast<size_t>(kurve[1]) * sizeof(POINTFX) > ende) break;
                TRohKurve& r = p.kurven.emplace_back();
                r.typ = kurve[0];
                for (WORD i = 0; i < kurve[1]; ++i) {
                    TRohPunkt q;
                    std::memcpy(&q.punkt, puffer.data() + k, sizeof(POINTFX));
                    k += sizeof(POINTFX);
                    r.punkte.push_back(q);
                }
            }
            // The next polygon starts where the header says, even if the curve loop stopped early.
            pos = ende;
        }
        if (breiten) versatz += static_cast<double>(abc.abcB) + abc.abcC;
    }
    return roh;
}

TKonturPunkt FixedPunkt(const POINTFX& p) {
    // value is the signed whole part and fract is added upwards in 65536ths, so -0.25 is stored as
    // value -1 with fract 49152.
    return {p.x.value + p.x.fract / 65536.0, p.y.value + p.y.fract / 65536.0};
}

// Appends the quadratic Bezier curve as n chords; n below 1 becomes a single chord. For (0,0),
// (1,2), (2,0) and n = 2 the middle weights are 0.25, 0.5, 0.25, which gives (1,1). The point at t
// = 0 normally repeats the end of the contour, and Anhaengen drops it.
void ZerlegeSpline(TKontur& kontur, int16_t n, TKonturPunkt p0, TKonturPunkt p1, TKonturPunkt p2) {
    if (n < 1) n = 1;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double a = (1 - t) * (1 - t), b = 2 * t * (1 - t), c = t * t;
        Anhaengen(kontur, {a * p0.x + b * p1.x + c * p2.x, a * p0.y + b * p1.y + c * p2.y});
    }
}

TTextUmriss GlaetteUmriss(const TRohUmriss& roh, int16_t n) {
    TTextUmriss umriss;
    umriss.text = roh.text;
    for (const TRohGlyph& rg : roh.glyphen) {
        TGlyphUmriss& g = umriss.glyphen.emplace_back();
        g.code = rg.code;
        g.zeichen = rg.zeichen;
        // The offset is added to x before any curve is split, so all glyphs end up in one common
        // text coordinate system.
        auto punkt = [&](const TRohPunkt& p) {
            TKonturPunkt q = FixedPunkt(p.punkt);
            q.x += rg.versatz;
            return q;
        };
        for (const TRohPolygon& rp : rg.polygone) {
            TKontur& k = g.konturen.emplace_back();
            TKonturPunkt aktuell = punkt(rp.start);
            k.push_back(aktuell);
            for (const TRohKurve& kurve : rp.kurven) {
                const size_t m = kurve.punkte.size();
                if (m == 0) continue;
                if (kurve.typ == TT_PRIM_LINE) {
                    for (const TRohPunkt& p : kurve.punkte)
                        Anhaengen(k, punkt(p));
                    aktuell = punkt(kurve.punkte.back());
                } else if (kurve.typ == TT_PRIM_QSPLINE) {
                    // Only the last point lies on the curve; midpoints of the controls do too.
                    TKonturPunkt A = aktuell;
                    size_t i = 0;
                    // A is the point on the curve reached so far and i the next control point. Two
                    // remaining points make one curve and three make two curves that meet at the
                    // midpoint. With more, two curves are made up to M2 and the loop goes on: four
                    // points take the last branch with i = 0, then the first with i = 2.
                    while (i + 1 < m) {
                        TKonturPunkt c0 = punkt(kurve.punkte[i]), c1 = punkt(kurve.punkte[i + 1]);
                        if (i + 1 == m - 1) {
                            ZerlegeSpline(k, n, A, c0, c1);
                            A = c1;
                            i += 1;
                        } else if (i + 2 == m - 1) {
                            TKonturPunkt M = Mitte(c0, c1);
                            ZerlegeSpline(k, n, A, c0, M);
                            ZerlegeSpline(k, n, M, c1, punkt(kurve.punkte[i + 2]));
                            A = punkt(kurve.punkte[i + 2]);
                            i += 2;
                        } else {
                            TKonturPunkt M1 = Mitte(c0, c1);
                            TKonturPunkt M2 = Mitte(c1, punkt(kurve.punkte[i + 2]));
                            ZerlegeSpline(k, n, A, c0, M1);
                            ZerlegeSpline(k, n, M1, c1, M2);
                            A = M2;
                            i += 2;
                        }
                    }
                    aktuell = A;
                }
            }
            // Later steps close the contour by wrapping from the last point to the first, so a
            // repeated start point would add an edge of zero length.
            if (k.size() > 1 && std::fabs(k.back().x - k.front().x) <= kPunktAbstand &&
                std::fabs(k.back().y - k.front().y) <= kPunktAbstand)
                k.pop_back();
        }
    }
    return umriss;
}

namespace {

// One contour of a glyph during the construction.
struct TKonturEintrag {
    // Owns the 3D points. The corners in ecken are built with the addresses of these positions, so
    // kette is declared first and thereby destroyed last.
    std::unique_ptr<TPunktKnoten, void (*)(TPunktKnoten*)> kette{
        nullptr, [](TPunktKnoten* k) { LoescheListe(k); }};
    std::unique_ptr<TPolygonEcke, void (*)(TPolygonEcke*)> ecken{
        nullptr, [](TPolygonEcke* e) { LoescheListe(e); }};
    // Borrowed from ecken, for access by index.
    std::vector<TPolygonEcke*> feld; // the corners in order
    bool aussen = false;
    double flaeche = 0.0; // |signed area|
    int aussenFuer = -1;  // a hole: the outer outline it is joined to
};

// Counts the edges that a ray from (x, y) towards +x crosses; an odd count means inside. Comparing
// with > on both ends counts a shared corner once and skips horizontal edges, so the division
// never meets a zero height. In a square from 0 to 4 the point (1,2) crosses only the edge at x =
// 4.
bool Innen(const TKonturEintrag& k, double x, double y) {
    bool innen = false;
    const auto& p = k.feld;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i]->v > y) != (p[j]->v > y) &&
            x < (p[j]->u - p[i]->u) * (y - p[i]->v) / (p[j]->v - p[i]->v) + p[i]->u)
            innen = !innen;
    return innen;
}

// The lists are open chains that stand for closed outlines; Nach and Vor wrap around at the ends,
// which needs the head of the list.
TEckenVerweis* Nach(TEckenVerweis* r, TEckenVerweis* liste) {
    return r->nachfolger ? r->Naechster() : liste;
}

TEckenVerweis* Vor(TEckenVerweis* r, TEckenVerweis* liste) {
    return r->vorgaenger ? r->Voriger() : static_cast<TEckenVerweis*>(LetzterKnoten(liste));
}

// 1 when the segment a-b crosses an edge of a contour that does not end at a or b.
bool KreuztKonturen(const TPolygonEcke* a, const TPolygonEcke* b,
                    const std::vector<TKonturEintrag>& konturen) {
    for (const TKonturEintrag& k : konturen) {
        const size_t n = k.feld.size();
        for (size_t i = 0; i < n; ++i) {
            const TPolygonEcke* c = k.feld[i];
            const TPolygonEcke* d = k.feld[(i + 1) % n];
            // Edges that share a corner with the segment touch it by nature and must not count as
            // crossings.
            if (c == a || c == b || d == a || d == b) continue;
            if (StreckenSchneiden(*a, *b, *c, *d)) return true;
        }
    }
    return false;
}

// The angle and alignment tests run from both ends because r is a corner of the outer list and q
// one of the hole, each judged against its own outline.
bool IstBruecke(TEckenVerweis* r, TEckenVerweis* q, TEckenVerweis* O, TEckenVerweis* H,
                const std::vector<TKonturEintrag>& konturen) {
    return IstInnenwinkel(r, q, O, 1) && IstInnenwinkel(q, r, H, 1) && !SchneidetKante(r, q, O) &&
           !SchneidetKante(r, q, H) && !KreuztKonturen(r->ecke, q->ecke, konturen) &&
           !StehtInFlucht(r, q, O) && !StehtInFlucht(q, r, H);
}

// Joins the hole H into the outer list O along the shortest admissible bridge; returns the
// quadrilateral the merged outline leaves out, or null (nothing changed).
TEckenVerweis* VerbindeLoch(TEckenVerweis* O, TEckenVerweis* H,
                            const std::vector<TKonturEintrag>& konturen) {
    TEckenVerweis* wahlR = nullptr;
    TEckenVerweis* wahlQ = nullptr;
    double beste = 1e10;
    // The search ends with the first hole corner that has an admissible bridge; the shortest one
    // is chosen among the outer corners for that hole corner, not over all pairs.
    for (TEckenVerweis* q = H; q && !wahlR; q = q->Naechster()) {
        TEckenVerweis* q2 = Vor(q, H);
        for (TEckenVerweis* r = O; r; r = r->Naechster()) {
            TEckenVerweis* r2 = Nach(r, O);
            // Two bridges are needed, r to q and r' to q', since together they bound the
            // quadrilateral. The hole runs against the outer outline, so the successor of r faces
            // the predecessor of q.
            if (!IstBruecke(r, q, O, H, konturen) || !IstBruecke(r2, q2, O, H, konturen)) continue;
            double l =
                TVektor2D::Laenge(TVektor2D(r->ecke->u - q->ecke->u, r->ecke->v - q->ecke->v));
            if (l < beste) {
                beste = l;
                wahlR = r;
                wahlQ = q;
            }
        }
    }
    if (!wahlR) return nullptr;
    TEckenVerweis* r2 = Nach(wahlR, O);
    TEckenVerweis* q2 = Vor(wahlQ, H);
    // r -> q, along H to its end, from its start up to q', then on to r'.
    TEckenVerweis* danach = wahlR->Naechster();
    TEckenVerweis* letzte = wahlR;
    TEckenVerweis* h = wahlQ;
    for (;;) {
        // New references to the hole's corners are chained in behind wahlR. H stays unchanged for
        // the caller to free, and the head O remains valid.
        auto* neu = new TEckenVerweis(letzte, h->ecke);
        letzte = neu;
        if (h == q2) break;
        h = Nach(h, H);
    }
    letzte->nachfolger = danach;
    if (danach) danach->vorgaenger = letzte;
    // The order r', q', q, r closes the gap between the two bridges. A square with a square hole
    // becomes an outline of 8 corners with 6 triangles, plus 2 for the quadrilateral.
    TEckenVerweis* viereck = new TEckenVerweis(nullptr, r2->ecke);
    TEckenVerweis* e = new TEckenVerweis(viereck, q2->ecke);
    e = new TEckenVerweis(e, wahlQ->ecke);
    new TEckenVerweis(e, wahlR->ecke);
    return viereck;
}

// Triangles facing +z whatever the winding of the list.
void Flaeche(TEckenVerweis* liste, TNetz& netz) {
    int16_t orientierung = FlaechenOrientierung(liste);
    Trianguliere(liste, netz, TVektor(0, 0, 0), orientierung ? 1 : 0, orientierung);
}

} // namespace

TTextKoerper::TTextKoerper(TWindowsObject* owner, const TTextUmriss& umriss, const TVektor& e) {
    auto* boden = new TNetz();
    auto* seiten = new TNetz();
    auto* deckel = new TNetz();
    AddNetz(boden);
    AddNetz(seiten);
    AddNetz(deckel);
    TFortschritt status(owner, 1143);

    for (const TGlyphUmriss& g : umriss.glyphen) {
        status.Text(1144, g.zeichen.c_str());
        std::vector<TKonturEintrag> konturen(g.konturen.size());
        for (size_t i = 0; i < g.konturen.size(); ++i) {
            const TKontur& k = g.konturen[i];
            // Inside this loop e is the contour entry and hides the extrusion vector of the same
            // name.
            TKonturEintrag& e = konturen[i];
            TPunktKnoten* letzter = nullptr;
            for (const TKonturPunkt& p : k) {
                letzter = new TPunktKnoten(letzter, p.x, p.y, 0.0);
                if (!e.kette) e.kette.reset(letzter);
            }
            double a = 0.0;
            for (size_t j = 0; j < k.size(); ++j) {
                const TKonturPunkt& p = k[j];
                const TKonturPunkt& q = k[(j + 1) % k.size()];
                // Sums up twice the signed area, positive for clockwise contours, which is how
                // TrueType draws outer outlines. The unit square gives +2 clockwise and -2 as a
                // hole.
                a += (p.y - q.y) * (p.x + q.x);
            }
            e.aussen = a >= 0;
            e.flaeche = std::fabs(a) / 2;
            TPolygonEcke* le = nullptr;
            for (TPunktKnoten* p = e.kette.get(); p; p = p->Naechster()) {
                le = new TPolygonEcke(le, &p->position, p->position.a, p->position.b);
                if (!e.ecken) e.ecken.reset(le);
                e.feld.push_back(le);
            }
        }
        // Each hole goes to the smallest outer outline around it.
        for (size_t i = 0; i < konturen.size(); ++i) {
            TKonturEintrag& h = konturen[i];
            // Fewer than three corners enclose no area, so such a contour is neither a hole nor an
            // outline here.
            if (h.aussen || h.feld.size() < 3) continue;
            double beste = 0;
            for (size_t j = 0; j < konturen.size(); ++j) {
                const TKonturEintrag& o = konturen[j];
                if (!o.aussen || o.feld.size() < 3) continue;
                // One corner of the hole decides, which is enough as long as contours do not cross
                // each other.
                if (!Innen(o, h.feld[0]->u, h.feld[0]->v)) continue;
                // Outlines can be nested, as in a letter inside a ring. The letter's hole lies
                // inside both, and the smaller area picks the letter.
                if (h.aussenFuer < 0 || o.flaeche < beste) {
                    h.aussenFuer = static_cast<int>(j);
                    beste = o.flaeche;
                }
            }
        }
        for (size_t i = 0; i < konturen.size(); ++i) {
            TKonturEintrag& o = konturen[i];
            if (!o.aussen || o.feld.size() < 3) continue;
            TEckenVerweis* O = ErzeugeVerweise(o.ecken.get());
            for (size_t j = 0; j < konturen.size(); ++j) {
                if (konturen[j].aussenFuer != static_cast<int>(i)) continue;
                TEckenVerweis* H = ErzeugeVerweise(konturen[j].ecken.get());
                // The holes are joined one after another into the same list, so a later hole can
                // also be bridged to the corners of one joined before.
                TEckenVerweis* viereck = VerbindeLoch(O, H, konturen);
                LoescheListe(H);
                if (viereck) Flaeche(viereck, *boden);
            }
            Flaeche(O, *boden);
        }
        // Side walls: two triangles per contour edge.
        status.Text(1146, g.zeichen.c_str());
        for (const TKontur& k : g.konturen) {
            for (size_t j = 0; j < k.size(); ++j) {
                TVektor P(k[j].x, k[j].y, 0.0);
                TVektor Q(k[(j + 1) % k.size()].x, k[(j + 1) % k.size()].y, 0.0);
                // With e pointing to -z, a clockwise outline gets walls facing outward. Holes run
                // the other way, so their walls face into the opening.
                seiten->AddDreieck(P, Q, P + e, 1);
                seiten->AddDreieck(Q + e, P + e, Q, 1);
            }
        }
    }
    // The top: the base reversed and moved by the extrusion.
    status.Text(1145);
    // This needs the finished base of all glyphs. Taking the corners as C, B, A turns the copies
    // so that they face away from the base.
    for (TNetzDreieck* d = boden->dreiecke; d; d = d->Naechster())
        FuegeDreieckEin(*deckel, d->eckeC->position + e, d->eckeB->position + e,
                        d->eckeA->position + e);
    SetAlleGeaendert();
}

TTextKoerper* ErzeugeTextkoerper(TWindowsObject* owner, const TRohUmriss& roh, int16_t unterteilung,
                                 double tiefe) {
    WarteCursorEin();
    TTextUmriss umriss = GlaetteUmriss(roh, unterteilung);
    // The base lies at z = 0 facing +z and the body extends to z = -tiefe, so the text reads
    // correctly from the front.
    auto* k = new TTextKoerper(owner, umriss, TVektor(0, 0, -tiefe));
    // A negative depth puts the body on the other side of the text plane, which turns every
    // face inward: the corners are turned back.
    if (tiefe < 0)
        for (TNetz* n = k->netze; n; n = n->Naechstes()) {
            for (TNetzDreieck* d = n->dreiecke; d; d = d->Naechster())
                std::swap(d->eckeB, d->eckeC);
            // The corners were swapped directly in the triangles, so the mesh has to be told that
            // it changed.
            n->SetDirty();
        }
    TeileGrosseNetze(*k);
    k->SetAlleGeaendert();
    // The pivot goes to the middle of the finished body, not to the start of the text line.
    TVektor mitte = k->GetMitte();
    k->pivot.SetUrsprung(mitte);
    WarteCursorAus();
    return k;
}

// Returns null if no device context can be created; otherwise the caller receives a new body,
// built without an owner window.
TTextKoerper* ErzeugeTextkoerperAusSchrift(const std::string& text, const char* schrift, int hoehe,
                                           int16_t unterteilung, double tiefe) {
    HDC dc = CreateCompatibleDC(0);
    if (!dc) return nullptr;
    LOGFONT lf;
    lf.lfHeight = hoehe;
    lf.lfWeight = 700;
    lf.lfQuality = PROOF_QUALITY;
    std::strncpy(lf.lfFaceName, schrift, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ alt = SelectObject(dc, font);
    TRohUmriss roh = LeseGlyphUmrisse(dc, text);
    // GDI does not delete a font that is still selected, so the previous one goes back in first.
    // The outlines have been copied into roh by now and need neither font nor context.
    SelectObject(dc, alt);
    DeleteObject(font);
    DeleteDC(dc);
    return ErzeugeTextkoerper(nullptr, roh, unterteilung, tiefe);
}
