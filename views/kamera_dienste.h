#pragma once
// Connects the camera window and the camera parameters dialog to the editor's frame.

void KameraDiensteAnmelden();
