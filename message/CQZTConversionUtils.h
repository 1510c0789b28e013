#pragma once

// An ECEF point in metres, or the difference of two.
struct Vector3 {
    double x;
    double y;
    double z;
};

// WGS-84 conversions used by the solution plot and the PVT dump. Angles are in radians, lengths in metres.
class CQZTConversionUtils {
  public:
    CQZTConversionUtils() = default;
    virtual ~CQZTConversionUtils() = default;

    void GeodeticToECEF(double lat, double lon, double height, Vector3* out) const;

    // out = a - b; out may be a or b.
    void SubtractVectors(const Vector3* a, const Vector3* b, Vector3* out) const;

    // North, east and up offsets of a point from a reference point (flat earth on a sphere of radius a);
    // the longitude difference is taken the short way round, across the antimeridian too.
    void GeodeticToLocalOffsets(double lat, double lon, double height, double lat0, double lon0,
                                double height0, double* dN, double* dE, double* dU) const;
};
