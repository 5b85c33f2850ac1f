#pragma once
// Connects the mesh editor to its callers: the scene window's edit command and double click,
// and the new-body dialog's empty mesh body with the centring of its view. The programs call it
// once at start; tests call it in their fixtures.

void EditorsDiensteAnmelden();
