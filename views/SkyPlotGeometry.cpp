#include "views/SkyPlotGeometry.h"

#include <algorithm>
#include <cmath>

#include "message/Units.h"

int SkyPlotGeometry::PlotSize(int width, int height) {
    return height > 0 ? std::min(width, height) : kDefaultSize;
}

int SkyPlotGeometry::RingDiameter(int size, int ring) {
    switch (ring) {
        case 0:
            return size;
        case 1:
            return int(unsigned(2 * size) / 3u);
        default:
            return int(unsigned(size) / 3u);
    }
}

SkyPlotGeometry::Point SkyPlotGeometry::DotPlace(int size, int elevation, int azimuth) {
    const double r = (90.0 - elevation) / 90.0;
    const double x = std::sin(azimuth / kDegreesPerRadian) * r;
    const double y = std::cos(azimuth / kDegreesPerRadian) * r;
    const double half = size / 2.0;
    // Rounded: a place on an axis must not lose a pixel to the sine's last bit.
    return {int(std::lround((x + 1) * half)), int(std::lround(size - (y + 1) * half))};
}

uint32_t SkyPlotGeometry::DotColor(SkyPlotClass kind) {
    switch (kind) {
        case SkyPlotClass::Glonass:
            return 0x408080;
        case SkyPlotClass::Correction:
            return 0x0000FF;
        case SkyPlotClass::Gps:
            return 0x00A000;
        case SkyPlotClass::Sbas:
            return 0xFF8040;
    }
    return 0;
}
