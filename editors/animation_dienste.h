#pragma once
// Connects the animation editing to the frame and the views: the script window of command 195,
// the event parameter dialogs, key-frame recording from the views, and the script window's
// announcements of changed objects to the other views.

void AnimationDiensteAnmelden();
