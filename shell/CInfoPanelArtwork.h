#pragma once
// The information panel's pictures, drawn at run time: the 16 x 16 section and status icons and
// the 44 x 44 clock face without hands, addressed by their "res://" names.

#include <QPixmap>
#include <string>

class CInfoPanelArtwork {
  public:
    static constexpr int kIconSize = 16;
    static constexpr int kClockFaceSize = 44;
    // The clock face's background, the colour the hands are blended against.
    static constexpr uint32_t kClockFaceColor = 0xF4F4F4;

    // A null pixmap for a name the panel does not use.
    static QPixmap Image(const std::string& uri);

  private:
    static QPixmap Icon(const QColor& color, const QString& letter);
    static QPixmap ClockFace();
};
