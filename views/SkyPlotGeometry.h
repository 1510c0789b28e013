#pragma once
// Where the sky plot draws: the square of the plot in a pane, its rings, and the place and colour
// of a satellite's dot (north up, east right, the zenith in the middle, the horizon the outer ring).

#include <cstdint>

#include "views/SkyPlotSatelliteTable.h"

class SkyPlotGeometry {
  public:
    static constexpr int kDefaultSize = 160;
    static constexpr int kLineThickness = 4;
    static constexpr int kDotSize = 20;
    static constexpr uint32_t kRingColor = 0xcdcdcd;  // 0xRRGGBB

    struct Point {
        int left;
        int top;
    };

    // The side of the plot's square in a pane of that size; 160 while the pane has no height.
    static int PlotSize(int width, int height);
    // The diameters of the horizon and of the 30 and 60 degree rings.
    static int RingDiameter(int size, int ring);
    // A satellite's place in the square: the zenith in the middle, azimuth 90 on the right edge.
    static Point DotPlace(int size, int elevation, int azimuth);
    // The dot's fill of a class, 0xRRGGBB.
    static uint32_t DotColor(SkyPlotClass kind);
};
