/*
 * Frees or walks the tail of a linked list by following its next links.
 */
#include "model/liste.h"

void LoescheNachfolger(TListenKnoten* knoten) {
    if (!knoten) return;
    TListenKnoten* k = knoten->nachfolger;
    knoten->nachfolger = nullptr;
    while (k) {
        // Fetched first, because k is gone after the delete.
        TListenKnoten* weiter = k->nachfolger;
        delete k;
        k = weiter;
    }
}

TListenKnoten* LetzterKnoten(TListenKnoten* knoten) {
    if (!knoten) return nullptr;
    while (knoten->nachfolger)
        knoten = knoten->nachfolger;
    return knoten;
}
