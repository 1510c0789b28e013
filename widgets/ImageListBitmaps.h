#pragma once
// The bitmap strips that image lists are cut from, by bitmap id. Drawn here (our own artwork) on
// the mask colour 0xC0C0C0, 16 x 16 pixels per image.

#include <QImage>
#include <cstdint>

class ImageListBitmaps {
  public:
    static constexpr uint32_t kMaskColor = 0xC0C0C0;
    static constexpr int kImageSize = 16;

    // The traffic images of the Communication pane and the input terminal.
    static constexpr int kTrafficBitmap = 141;
    enum TrafficImage {
        kIncomingSelected = 0,  // blue arrow pointing left
        kOutgoingSelected = 1,  // green arrow pointing right
        kIncoming = 2,
        kOutgoing = 3,
        kOpenFolder = 6,
        kRedCross = 10,
        kPause = 15,
        kPlay = 16,
        kTrafficImageCount = 17,
    };

    // Null for an unknown id.
    static QImage Load(int bitmapId);

  private:
    static QImage DrawTrafficBitmap();
};
