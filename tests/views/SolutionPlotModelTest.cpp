/*
 * Tests SolutionPlotModel, which keeps the first position fix as origin and plots later fixes as
 * east and north metres from it, mapped to pixels within a zoom radius. Fixes are built at known
 * metre offsets by turning metres back into degrees on a sphere of equatorial radius. The tests
 * cover the pixel mapping, the radius controls, origin changes, the bounded ring with its best and
 * worst lists, the antimeridian and non-finite input.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "views/SolutionPlotModel.h"

namespace {

constexpr double kLatitude = 46.9480;
constexpr double kLongitude = 7.4474;
constexpr double kHeight = 560.0;
// Metres per degree on the converter's sphere.
constexpr double kMetresPerDegree = 6378137.0 * 0.017453292519943295;

// One metre east spans more degrees than one metre north by 1/cos(latitude), about 1.46 times at
// 46.948 N.
double EastDegrees(double metres) { return metres / (kMetresPerDegree * std::cos(kLatitude * 0.017453292519943295)); }
double NorthDegrees(double metres) { return metres / kMetresPerDegree; }

// A solution at the given horizontal offset (metres) from the first one; up changes nothing.
void AddAt(SolutionPlotModel& model, double east, double north, double up = 0) {
    model.AddPoint(kLatitude + NorthDegrees(north), kLongitude + EastDegrees(east), kHeight + up);
}

SolutionPlotModel WithOrigin() {
    SolutionPlotModel model;
    model.AddPoint(kLatitude, kLongitude, kHeight);
    return model;
}

TEST(SolutionPlotModelTest, FirstFixIsTheOriginAndIsNotPlotted) {
    SolutionPlotModel model = WithOrigin();
    ASSERT_TRUE(model.GetOrigin().has_value());
    EXPECT_DOUBLE_EQ(model.GetOrigin()->latitude, kLatitude);
    EXPECT_EQ(model.Count(), 0);
    EXPECT_FALSE(model.NewestIndex().has_value());
    // The 30 m up is left out: distance is hypot(0.5, 0.25), about 0.559 m.
    AddAt(model, 0.5, 0.25, 30.0);
    ASSERT_EQ(model.Points().size(), 1u);
    EXPECT_NEAR(model.Points()[0].east, 0.5, 1e-6);
    EXPECT_NEAR(model.Points()[0].north, 0.25, 1e-6);
    EXPECT_NEAR(model.Points()[0].distance, std::hypot(0.5, 0.25), 1e-6);
    EXPECT_EQ(model.NewestIndex(), 0u);
}

TEST(SolutionPlotModelTest, EastIsRightNorthIsUpAndFarPointsSitOnTheEdge) {
    SolutionPlotModel model = WithOrigin();
    // With the default 2 m radius, a 600-pixel plot has its centre at 300 and 150 pixels per
    // metre, north upwards: 1 m east gives left 450, and 1 m north gives top 150.
    ASSERT_DOUBLE_EQ(model.GetRadius(), 2.0);
    struct Case {
        double east, north;
        int left, top;
    };
    // Offsets past the radius are held to the edge per axis: (-3, -5) gives -150 and 1050 before
    // being held to 0 and 600.
    const Case cases[] = {
        {0, 0, 300, 300}, {1, 0, 450, 300}, {0, 1, 300, 150}, {3, 0, 600, 300},
        {-3, -5, 0, 600}, {0.5, -1, 375, 450},
    };
    for (const Case& c : cases) {
        const SolutionPlotModel::Pixel at = model.ToPixel({c.east, c.north, 0}, 600);
        EXPECT_EQ(at.left, c.left) << c.east << "," << c.north;
        EXPECT_EQ(at.top, c.top) << c.east << "," << c.north;
    }
    AddAt(model, 3, 0);
    const SolutionPlotModel::Pixel edge = model.ToPixel(model.Points()[0], 600);
    EXPECT_EQ(edge.left, 600);
    EXPECT_EQ(edge.top, 300);
}

TEST(SolutionPlotModelTest, ZoomStaysWithinHalfAMetreAndTwentyMetres) {
    SolutionPlotModel model;
    // ZoomIn halves 2 to 1, then to 0.5, where the next ZoomIn stops.
    model.ZoomIn();
    EXPECT_DOUBLE_EQ(model.GetRadius(), 1.0);
    model.ZoomIn();
    model.ZoomIn();
    EXPECT_DOUBLE_EQ(model.GetRadius(), 0.5);
    // Five doublings reach 16; the sixth gives 20, not 32.
    for (int i = 0; i < 5; ++i) model.ZoomOut();
    EXPECT_DOUBLE_EQ(model.GetRadius(), 16.0);
    model.ZoomOut();
    EXPECT_DOUBLE_EQ(model.GetRadius(), 20.0);
}

TEST(SolutionPlotModelTest, TypedRadiusIsTakenOnlyWhenItIsAWholeNumberInRange) {
    struct Case {
        const char* text;
        bool taken;
        double radius;
    };
    // Accepted: 0.5 to 20 inclusive, decimals, surrounding spaces and exponent form (1e1 is 10).
    // Refused text leaves the 2 m default.
    const Case cases[] = {
        {"2.5", true, 2.5},   {" 20.0 ", true, 20.0}, {"0.5", true, 0.5}, {"0.4", false, 2.0},
        {"20.5", false, 2.0}, {"abc", false, 2.0},    {"", false, 2.0},   {"nan", false, 2.0},
        {"inf", false, 2.0},  {"3m", false, 2.0},     {"-1", false, 2.0}, {"1e1", true, 10.0},
    };
    for (const Case& c : cases) {
        SolutionPlotModel model;
        EXPECT_EQ(model.SetRadiusText(c.text), c.taken) << c.text;
        EXPECT_DOUBLE_EQ(model.GetRadius(), c.radius) << c.text;
    }
}

TEST(SolutionPlotModelTest, ClearForgetsOriginAndPoints) {
    SolutionPlotModel model = WithOrigin();
    AddAt(model, 1, 1);
    // Clear drops the origin too, so the next fix starts a new one.
    model.Clear();
    EXPECT_FALSE(model.GetOrigin().has_value());
    EXPECT_TRUE(model.Points().empty());
    AddAt(model, 5, 5);  // the new origin
    EXPECT_EQ(model.Count(), 0);
    AddAt(model, 5, 5);
    ASSERT_EQ(model.Points().size(), 1u);
    EXPECT_NEAR(model.Points()[0].distance, 0.0, 1e-6);
}

TEST(SolutionPlotModelTest, ManualOriginStartsAnEmptyPlotAtOnce) {
    SolutionPlotModel model = WithOrigin();
    AddAt(model, 1, 1);
    // A new origin 2 m north empties the plot at once; a fix at the old origin then plots 2 m
    // south.
    model.SetOrigin({kLatitude + NorthDegrees(2), kLongitude, kHeight});
    EXPECT_EQ(model.Count(), 0);
    AddAt(model, 0, 0);
    ASSERT_EQ(model.Points().size(), 1u);
    EXPECT_NEAR(model.Points()[0].north, -2.0, 1e-6);
}

TEST(SolutionPlotModelTest, RingKeepsTheNewestThreeHundredWithTheMarkerOnTheNewest) {
    SolutionPlotModel model = WithOrigin();
    // 450 fixes 1 mm apart; the ring keeps 151 to 450, so its front holds 0.151 m and the newest
    // index marks the 0.450 m fix.
    for (int i = 1; i <= 450; ++i) AddAt(model, i * 0.001, 0);
    const auto points = model.Points();
    ASSERT_EQ(points.size(), size_t(SolutionPlotModel::kCapacity));
    EXPECT_NEAR(points.front().east, 0.151, 1e-6);
    ASSERT_TRUE(model.NewestIndex().has_value());
    EXPECT_NEAR(points[*model.NewestIndex()].east, 0.450, 1e-6);
}

TEST(SolutionPlotModelTest, BestAndWorstListsMatchTheRingUntilFullThenReplaceTheirExtremes) {
    SolutionPlotModel model = WithOrigin();
    // Distances 1.001 to 1.300 m fill the ring exactly; up to here the best list equals the ring.
    for (int i = 1; i <= SolutionPlotModel::kCapacity; ++i) AddAt(model, 0, 1.0 + i * 0.001);
    const auto current = model.Points();
    model.SetMode(SolutionPlotModel::kBest);
    ASSERT_EQ(model.Points().size(), current.size());
    for (size_t i = 0; i < current.size(); ++i) EXPECT_NEAR(model.Points()[i].north, current[i].north, 1e-9);

    // Nearer than all: replaces the farthest (1.300) in the best list only.
    AddAt(model, 0, 0.5);
    auto best = model.Points();
    double largest = 0;
    for (const auto& p : best) largest = std::max(largest, p.distance);
    // 1.300 has left the best list, and the newest index there marks the 0.5 m fix.
    EXPECT_NEAR(largest, 1.299, 1e-6);
    EXPECT_NEAR(best[*model.NewestIndex()].north, 0.5, 1e-6);
    model.SetMode(SolutionPlotModel::kWorst);
    // The worst list did not take the 0.5 m fix.
    for (const auto& p : model.Points()) EXPECT_GT(p.distance, 0.9);

    // Farther than all: replaces the nearest (1.001) in the worst list.
    AddAt(model, 0, -9);
    auto worst = model.Points();
    double smallest = 1e9;
    for (const auto& p : worst) smallest = std::min(smallest, p.distance);
    // 1.001 has left the worst list, which now marks the 9 m fix as newest.
    EXPECT_NEAR(smallest, 1.002, 1e-6);
    EXPECT_NEAR(worst[*model.NewestIndex()].north, -9.0, 1e-6);
    model.SetMode(SolutionPlotModel::kBest);
    for (const auto& p : model.Points()) EXPECT_LT(p.distance, 1.31);
}

// Straight-line distance between two points at the same latitude and height, from their WGS-84
// Earth-centred coordinates worked out here.
double ChordMetres(double latitude, double longitude1, double longitude2, double height) {
    // At equal latitude and height the z coordinates cancel, so only x and y, at distance r from
    // the polar axis, count.
    constexpr double kA = 6378137.0;
    constexpr double kE2 = 0.00669437999014;
    constexpr double kRadians = 0.017453292519943295;
    const double phi = latitude * kRadians;
    const double primeVertical = kA / std::sqrt(1 - kE2 * std::sin(phi) * std::sin(phi));
    const double r = (primeVertical + height) * std::cos(phi);
    const double dx = r * (std::cos(longitude2 * kRadians) - std::cos(longitude1 * kRadians));
    const double dy = r * (std::sin(longitude2 * kRadians) - std::sin(longitude1 * kRadians));
    return std::hypot(dx, dy);
}

TEST(SolutionPlotModelTest, AFixAcrossTheAntimeridianIsPlottedWhereItIs) {
    struct Case {
        double originLongitude;
        double pointLongitude;
        double eastSign;
    };
    constexpr double kStep = 1.9e-5;  // degrees: about 2 m at 17 N
    // Each pair lies kStep apart across longitude 180/-180, with either both points half a step
    // off it or the origin exactly on it. eastSign is +1 when the fix lies east of the origin.
    const Case cases[] = {
        {180.0 - kStep / 2, -180.0 + kStep / 2, 1.0},   // eastwards across
        {-180.0 + kStep / 2, 180.0 - kStep / 2, -1.0},  // westwards across
        {180.0, -180.0 + kStep, 1.0},
        {-180.0, 180.0 - kStep, -1.0},
    };
    for (const Case& c : cases) {
        SolutionPlotModel model;
        model.AddPoint(17.0, c.originLongitude, 25.0);
        model.AddPoint(17.0, c.pointLongitude, 25.0);
        const double expected = ChordMetres(17.0, c.originLongitude, c.pointLongitude, 25.0);
        ASSERT_GT(expected, 1.9);
        ASSERT_LT(expected, 2.1);
        ASSERT_EQ(model.Points().size(), 1u);
        // East must equal the true chord within 5 mm and with the right sign, so crossing from 180
        // to -180 is not read as a 360-degree move.
        EXPECT_NEAR(model.Points()[0].east, c.eastSign * expected, 0.005) << c.originLongitude;
        EXPECT_NEAR(model.Points()[0].north, 0.0, 1e-9) << c.originLongitude;
        model.SetMode(SolutionPlotModel::kWorst);
        ASSERT_EQ(model.Points().size(), 1u);
        EXPECT_NEAR(model.Points()[0].distance, expected, 0.005) << c.originLongitude;
    }
}

TEST(SolutionPlotModelTest, NonFiniteSolutionsAreIgnored) {
    SolutionPlotModel model;
    // A NaN latitude does not become the origin; below, an infinite longitude is not plotted.
    model.AddPoint(std::nan(""), kLongitude, kHeight);
    EXPECT_FALSE(model.GetOrigin().has_value());
    model = WithOrigin();
    model.AddPoint(kLatitude, INFINITY, kHeight);
    EXPECT_EQ(model.Count(), 0);
}

}  // namespace
