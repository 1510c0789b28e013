#pragma once
// Our drawing of the correction service's coverage maps, by resource name: 456 x 186 pixels, a
// graticule with the footprint of the service satellite; the map without a satellite has none.

#include <QImage>
#include <string>

class CoverageMapArtwork {
  public:
    static constexpr int kWidth = 456;
    static constexpr int kHeight = 186;

    // name as CoverageMapImageName gives it (with or without "res://"); an unknown name draws
    // the map without a satellite.
    static QImage Image(const std::string& name);
};
