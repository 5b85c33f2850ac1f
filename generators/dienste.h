#pragma once
// Connects the body generators to the frame and the scene windows: the new-body command's
// dialog with its text body kind, the Boolean command's dialog, and the sphere reader of old
// scene files. The programs call it once at start; tests call it in their
// fixtures.

void GeneratorsDiensteAnmelden();
