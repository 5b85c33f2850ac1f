// The body clipboard: a doubly linked list through the bodies' own links, with a cached
// position for walking it.
#include "views/zwischenablage.h"

#include "model/koerper.h"

// Built on the first call; at program exit its destructor deletes the bodies still held.
TZwischenablage& Zwischenablage() {
    static TZwischenablage ablage;
    return ablage;
}

void TZwischenablage::Add(TKoerper* k) {
    if (!k) return;
    // Both links are overwritten, so the body must not still hang in another list.
    k->nachfolger = nullptr;
    k->vorgaenger = letzter;
    if (letzter)
        letzter->nachfolger = k;
    else
        erster = k;
    letzter = k;
    ++anzahl;
}

TKoerper* TZwischenablage::At(uint32_t n) {
    if (n == 0 || n > anzahl || !erster) return nullptr;
    if (zeigerIndex == 0 || !zeiger) {
        zeiger = erster;
        zeigerIndex = 1;
    }
    // Walks on from the cached position: after At(3), At(5) takes two steps instead of four.
    // Appending never shifts positions, so Add can leave the cache alone.
    while (zeigerIndex < n && zeiger) {
        zeiger = zeiger->Naechster();
        ++zeigerIndex;
    }
    while (zeigerIndex > n && zeiger) {
        zeiger = zeiger->Voriger();
        --zeigerIndex;
    }
    return zeiger;
}

void TZwischenablage::Clear() {
    TKoerper* k = erster;
    while (k) {
        // Fetched before the delete, since the link dies with the body.
        TKoerper* naechster = k->Naechster();
        delete k;
        k = naechster;
    }
    erster = letzter = zeiger = nullptr;
    anzahl = zeigerIndex = 0;
}
