#pragma once
// The dashboard's pictures, drawn at run time and addressed by resource name: the two gauge faces
// and their needles (each needle the size of its face, turning about the image's centre) and the
// correction service's coverage maps (drawn by CoverageMapArtwork).

#include <QImage>
#include <string>

class CDashBoardArtwork {
  public:
    static constexpr int kGaugeSize = 114;
    // Directions the needle images point, degrees clockwise from straight up.
    static constexpr double kSpeedNeedleDirection = 45.0;
    static constexpr double kHeadingNeedleDirection = 135.0;
    static constexpr uint32_t kNeedleColor = 0xD02020;

    // A null image for a name the dashboard does not use.
    static QImage Image(const std::string& name);

  private:
    static QImage SpeedFace();
    static QImage HeadingFace();
    static QImage Needle(double direction);
};
