#pragma once
// WGS 84 Earth-centred coordinates and latitude, longitude and ellipsoidal height.

struct GeodeticPosition {
    double latitudeDeg = 0;   // north positive
    double longitudeDeg = 0;  // east positive
    double heightM = 0;       // above the ellipsoid
};

struct EcefPoint {
    double x = 0;
    double y = 0;
    double z = 0;

    bool operator==(const EcefPoint&) const = default;
};

class Wgs84 {
  public:
    static GeodeticPosition ToGeodetic(const EcefPoint& point);
    static EcefPoint ToEcef(const GeodeticPosition& position);
    static double DistanceM(const EcefPoint& a, const EcefPoint& b);
    // Turns a vector given east, north and up at a place into Earth-centred axes.
    static EcefPoint EnuToEcef(double east, double north, double up, double latitudeDeg, double longitudeDeg);
    // The reverse: an Earth-centred vector as east (x), north (y) and up (z) at a place.
    static EcefPoint EcefToEnu(const EcefPoint& vector, double latitudeDeg, double longitudeDeg);
};
