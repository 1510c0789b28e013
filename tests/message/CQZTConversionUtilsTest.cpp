#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "message/CQZTConversionUtils.h"

namespace {

constexpr double kA = 6378137.0;
// Semi-minor axis from the WGS-84 flattening 1/298.257223563.
constexpr double kB = kA * (1.0 - 1.0 / 298.257223563);
constexpr double kDeg = std::numbers::pi / 180.0;

struct EcefCase {
    const char* name;
    double lat;
    double lon;
    double height;
    Vector3 expected;
};

TEST(CQZTConversionUtilsTest, GeodeticToECEF) {
    const EcefCase cases[] = {
        {"origin", 0, 0, 0, {kA, 0, 0}},
        {"north pole", 90 * kDeg, 0, 0, {0, 0, kB}},
        {"south pole, 100 m up", -90 * kDeg, 0, 100, {0, 0, -kB - 100}},
        {"equator, 90E, 100 m up", 0, 90 * kDeg, 100, {0, kA + 100, 0}},
        {"equator, 180E", 0, 180 * kDeg, 0, {-kA, 0, 0}},
        // 45N 0E on the ellipsoid, worked out from the defining constants a and f.
        {"45N", 45 * kDeg, 0, 0, {4517590.878849, 0, 4487348.408866}},
    };
    const CQZTConversionUtils utils;
    for (const EcefCase& c : cases) {
        Vector3 out{-1, -1, -1};
        utils.GeodeticToECEF(c.lat, c.lon, c.height, &out);
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(out.x, c.expected.x, 1e-3);
        EXPECT_NEAR(out.y, c.expected.y, 1e-3);
        EXPECT_NEAR(out.z, c.expected.z, 1e-3);
    }
}

// Just off the equator the short form of the radius must agree with the exact one.
TEST(CQZTConversionUtilsTest, GeodeticToECEFNearEquatorMatchesExactRadius) {
    const double e2 = 0.006694379990141317;
    const CQZTConversionUtils utils;
    for (const double lat : {5e-5, -9e-5, 1e-6}) {
        const double lon = 30 * kDeg;
        const double h = 250.0;
        const double n = kA / std::sqrt(1 - e2 * std::sin(lat) * std::sin(lat));
        Vector3 out{};
        utils.GeodeticToECEF(lat, lon, h, &out);
        EXPECT_NEAR(out.x, (n + h) * std::cos(lat) * std::cos(lon), 1e-6) << lat;
        EXPECT_NEAR(out.y, (n + h) * std::cos(lat) * std::sin(lon), 1e-6) << lat;
        EXPECT_NEAR(out.z, (n * (1 - e2) + h) * std::sin(lat), 1e-6) << lat;
    }
}

TEST(CQZTConversionUtilsTest, SubtractVectors) {
    const CQZTConversionUtils utils;
    Vector3 a{10.5, -2, 3};
    const Vector3 b{0.5, 4, -3};
    Vector3 out{};
    utils.SubtractVectors(&a, &b, &out);
    EXPECT_DOUBLE_EQ(out.x, 10);
    EXPECT_DOUBLE_EQ(out.y, -6);
    EXPECT_DOUBLE_EQ(out.z, 6);

    utils.SubtractVectors(&a, &b, &a);  // in place
    EXPECT_DOUBLE_EQ(a.x, 10);
    EXPECT_DOUBLE_EQ(a.y, -6);
    EXPECT_DOUBLE_EQ(a.z, 6);
}

TEST(CQZTConversionUtilsTest, GeodeticToLocalOffsets) {
    const CQZTConversionUtils utils;
    double dN = -1, dE = -1, dU = -1;

    utils.GeodeticToLocalOffsets(0.7, 0.2, 55, 0.7, 0.2, 55, &dN, &dE, &dU);
    EXPECT_EQ(dN, 0);
    EXPECT_EQ(dE, 0);
    EXPECT_EQ(dU, 0);

    // One microradian of latitude is 6.378137 m.
    utils.GeodeticToLocalOffsets(0.7 + 1e-6, 0.2, 55, 0.7, 0.2, 55, &dN, &dE, &dU);
    EXPECT_NEAR(dN, 6.378137, 1e-6);
    EXPECT_NEAR(dE, 0, 1e-9);
    EXPECT_NEAR(dU, 0, 1e-9);

    // East is scaled by the cosine of the reference latitude (60 degrees here), not the point's.
    utils.GeodeticToLocalOffsets(0, -1e-6, 12.5, 60 * kDeg, 0, 20, &dN, &dE, &dU);
    EXPECT_NEAR(dN, -60 * kDeg * kA, 1e-6);
    EXPECT_NEAR(dE, -3.1890685, 1e-6);
    EXPECT_DOUBLE_EQ(dU, -7.5);
}

// At the equator the sphere's east offset is the arc along the equator, a times the angle; the
// expected offsets are that arc between the two meridians the short way round.
TEST(CQZTConversionUtilsTest, LocalOffsetsTakeTheShortWayAcrossTheAntimeridian) {
    struct Case {
        double lonDegrees;
        double lon0Degrees;
        double eastMetres;
    };
    const double metresPerDegree = kA * kDeg;
    const Case cases[] = {
        {-179.99999, 179.99999, 2e-5 * metresPerDegree},
        {179.99999, -179.99999, -2e-5 * metresPerDegree},
        {-180.0, 180.0, 0.0},
        {180.0, -180.0, 0.0},
        {-170.0, 170.0, 20.0 * metresPerDegree},
        {10.0, -10.0, 20.0 * metresPerDegree},
        {-10.0, 10.0, -20.0 * metresPerDegree},
        {0.0, 180.0, -180.0 * metresPerDegree},  // half way round counts as west
        {359.99999, 0.0, -1e-5 * metresPerDegree},
    };
    const CQZTConversionUtils utils;
    for (const Case& c : cases) {
        double dN = -1, dE = -1, dU = -1;
        utils.GeodeticToLocalOffsets(0, c.lonDegrees * kDeg, 3, 0, c.lon0Degrees * kDeg, 3, &dN, &dE, &dU);
        EXPECT_NEAR(dE, c.eastMetres, 1e-3) << c.lonDegrees << " from " << c.lon0Degrees;
        EXPECT_EQ(dN, 0);
        EXPECT_EQ(dU, 0);
    }
}

}  // namespace
