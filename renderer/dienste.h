#pragma once
// Makes Quastrel's main window the renderer branch of the program start.

void RendererDiensteAnmelden();
