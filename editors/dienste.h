#pragma once
// Connects the editors to the dialogs below them: the mapping parameter dialog for the
// ambient-light and background dialog.

void EditorsDiensteAnmelden();
