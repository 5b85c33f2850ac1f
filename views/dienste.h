#pragma once
// Connects the scene views to the frame: scene windows for New, Open and "Neues
// Szenenfenster", the scene info dialog, the centre of the active view for new bodies, the
// mesh body's drawing and the speed bar's interactor commands.

void ViewsDiensteAnmelden();
