#pragma once
// Connects the editors to their callers: the mesh editor to the scene window's edit command and
// double click and to the new-body dialog's empty mesh body with the centring of its view; the
// material editor to the mesh editor's material command; the mapping parameter dialog to the
// ambient-light and background dialog. The programs call it once at start; tests call it in
// their fixtures.

void EditorsDiensteAnmelden();
