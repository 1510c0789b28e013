/*
 * Checks ProjectSky and UnprojectSky, which map an azimuth and elevation to a point in the unit
 * disc and back. North is at y = −1, east at x = +1, the zenith at the centre and the horizon at
 * radius 1. Each case is round-tripped through UnprojectSky.
 */
#include "charts/SkyProjection.h"

#include <gtest/gtest.h>

namespace {

struct DirectionCase {
    double azimuthDeg, elevationDeg;
    double x, y;
};

class SkyProjectionCases : public testing::TestWithParam<DirectionCase> {};

TEST_P(SkyProjectionCases, PutsNorthUpEastRightAndTheZenithInTheMiddle) {
    const DirectionCase& c = GetParam();
    const SkyXY place = ProjectSky(c.azimuthDeg, c.elevationDeg);
    EXPECT_NEAR(place.x, c.x, 1e-9);
    EXPECT_NEAR(place.y, c.y, 1e-9);
    double azimuth = -1, elevation = -1;
    ASSERT_TRUE(UnprojectSky(place, azimuth, elevation));
    EXPECT_NEAR(elevation, c.elevationDeg, 1e-9);
    // At the zenith every azimuth projects to the centre, so only the elevation can come back.
    if (c.elevationDeg < 90) {
        EXPECT_NEAR(azimuth, c.azimuthDeg, 1e-9);
    }
}

// The radius falls linearly with elevation: 45 degrees gives 0.5 and 60 degrees gives 1/3. North
// at y = −1 means y grows downward, as on screen.
INSTANTIATE_TEST_SUITE_P(Directions, SkyProjectionCases,
                         testing::Values(DirectionCase{0, 0, 0, -1}, DirectionCase{90, 0, 1, 0},
                                         DirectionCase{180, 45, 0, 0.5}, DirectionCase{270, 60, -1.0 / 3, 0},
                                         DirectionCase{123, 90, 0, 0}));

TEST(SkyProjection, APointOutsideTheHorizonHasNoDirection) {
    double azimuth = 0, elevation = 0;
    // (0.8, 0.8) lies at radius about 1.13, beyond the horizon, so the call fails.
    EXPECT_FALSE(UnprojectSky({0.8, 0.8}, azimuth, elevation));
}

}  // namespace
