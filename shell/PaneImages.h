#pragma once
// Indexes into the 16 x 16 image strip that the communication pane and the input terminal share.

enum PaneImage : int {
    kPaneImageIncomingSelected = 0,
    kPaneImageOutgoingSelected = 1,
    kPaneImageIncoming = 2,  // blue arrow pointing left
    kPaneImageOutgoing = 3,  // green arrow pointing right
    kPaneImageOpenFolder = 6,
    kPaneImageClear = 10,  // red cross
    kPaneImagePause = 15,
    kPaneImagePlay = 16,
};
