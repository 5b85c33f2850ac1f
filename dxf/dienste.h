#pragma once
// Connects the DXF import and export to the frame's commands 114 and 148.

void DxfDiensteAnmelden();
