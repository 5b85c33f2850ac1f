#pragma once
// The node base of every intrusive doubly linked list of the model (scene objects, meshes,
// points, triangles, index entries, child references, library nodes) and two list helpers.
// A list is held by a pointer to its first node; an empty list is nullptr.

#include <cstdint>

class TListenKnoten {
public:
    TListenKnoten* vorgaenger = nullptr;
    TListenKnoten* nachfolger = nullptr;

    TListenKnoten() = default;
    TListenKnoten(const TListenKnoten&) = delete;
    TListenKnoten& operator=(const TListenKnoten&) = delete;
    virtual ~TListenKnoten() = default;

    // Returns 0 in every class; nothing decides by it.
    virtual int16_t Kennung() const { return 0; }
};

// Frees every node behind the given node (through its destructor) and leaves the given node
// as the last one. Nothing happens for nullptr.
void LoescheNachfolger(TListenKnoten* knoten);
// The last node reached from the given node by the next links; nullptr for nullptr.
TListenKnoten* LetzterKnoten(TListenKnoten* knoten);

// Pushes a node to the front of a list: its next link becomes the old head, the old head's
// previous link the node, the node the new head; its previous link is cleared.
template <class T> void VorneEinfuegen(T*& kopf, T* knoten) {
    knoten->vorgaenger = nullptr;
    knoten->nachfolger = kopf;
    if (kopf) kopf->vorgaenger = knoten;
    kopf = knoten;
}

// Unlinks a node from a list in both directions (the head moves on when it is the first).
template <class T> void Ausketten(T*& kopf, T* knoten) {
    if (knoten->vorgaenger)
        knoten->vorgaenger->nachfolger = knoten->nachfolger;
    else
        kopf = static_cast<T*>(knoten->nachfolger);
    if (knoten->nachfolger) knoten->nachfolger->vorgaenger = knoten->vorgaenger;
    knoten->vorgaenger = nullptr;
    knoten->nachfolger = nullptr;
}
