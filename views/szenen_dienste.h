#pragma once
// Connects the light and camera handles, the lights, hierarchy, body choice and ambient
// dialogs to the scene windows and the frame's menus. Called by ViewsDiensteAnmelden.

void SzenenDiensteAnmelden();
