#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "message/CZephPVT1B.h"
#include "model/ReceiverModel.h"
#include "service/ReceiverPositionSource.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class ReceiverPositionSourceTest : public ::testing::Test {
  protected:
    void Take(const PvtFullValues& values) {
        const std::string frame = BuildFrame("[PVT1B]", {2200, 345600000, 0, 5}, PvtFullPayload(values));
        model.Take("[PVT1B]", 3, 7, frame.data(), int(frame.size()));
    }

    GlonassChannelTable channels;
    ReceiverModel model{channels};
    ReceiverPositionSource source{model};
};

TEST_F(ReceiverPositionSourceTest, TheLatestValidSolutionIsTheFix) {
    EXPECT_FALSE(source.LatestFix().has_value()) << "no solution yet";
    PvtFullValues values = SamplePvtFullValues();
    values.dgpsCorrSource = 32;  // "RTCM 3.0 RTK"
    Take(values);
    const auto fix = source.LatestFix();
    ASSERT_TRUE(fix.has_value());
    EXPECT_DOUBLE_EQ(fix->position.latitudeDeg, 51.477928123456789);
    EXPECT_DOUBLE_EQ(fix->position.longitudeDeg, -0.001545987654321);
    EXPECT_DOUBLE_EQ(fix->position.heightM, 45.25);
    EXPECT_DOUBLE_EQ(fix->geoidSeparationM, -47.5);
    EXPECT_EQ(fix->quality, 4);
    EXPECT_EQ(fix->satellites, 9);
    EXPECT_NEAR(fix->hdop, 1.0, 1e-6);  // north 0.8, east 0.6
    EXPECT_FALSE(fix->utcSecondsOfDay.has_value()) << "the frame's GPS time has no leap seconds";

    values.navStatus = 0;
    Take(values);
    EXPECT_FALSE(source.LatestFix().has_value()) << "a solution no longer valid gives no fix";
}

struct BadNumbers {
    const char* name;
    double lat, lon;
    float ht;
};

class ReceiverPositionSourceRangeTest : public ReceiverPositionSourceTest,
                                        public ::testing::WithParamInterface<BadNumbers> {};

TEST_P(ReceiverPositionSourceRangeTest, AnImpossiblePositionGivesNoFix) {
    PvtFullValues values = SamplePvtFullValues();
    values.lat = GetParam().lat;
    values.lon = GetParam().lon;
    values.ht = GetParam().ht;
    Take(values);
    EXPECT_FALSE(source.LatestFix().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverPositionSourceRangeTest,
    ::testing::Values(BadNumbers{"LatitudeNaN", kNaN, 0, 10}, BadNumbers{"LatitudeAbove90", 90.5, 0, 10},
                      BadNumbers{"LongitudeBelow180", 10, -180.01, 10},
                      BadNumbers{"LongitudeInfinite", 10, std::numeric_limits<double>::infinity(), 10},
                      BadNumbers{"HeightNaN", 10, 10, std::numeric_limits<float>::quiet_NaN()},
                      BadNumbers{"HeightInSpace", 10, 10, 4.0e6f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReceiverPositionSourceTest, OddSecondaryNumbersAreBoundedNotPassedOn) {
    PvtFullValues values = SamplePvtFullValues();
    values.nDop = std::numeric_limits<float>::quiet_NaN();
    values.geoidSeparation = 1.0e9f;
    Take(values);
    const auto fix = source.LatestFix();
    ASSERT_TRUE(fix.has_value());
    EXPECT_DOUBLE_EQ(fix->hdop, 99.9);
    EXPECT_DOUBLE_EQ(fix->geoidSeparationM, 0);
}

struct QualityCase {
    int dgpsMode;
    int quality;
};

class ReceiverPositionSourceQualityTest : public ReceiverPositionSourceTest,
                                          public ::testing::WithParamInterface<QualityCase> {};

TEST_P(ReceiverPositionSourceQualityTest, FullFormModeGivesTheGgaQuality) {
    PvtFullValues values = SamplePvtFullValues();
    values.dgpsCorrSource = uint8_t(GetParam().dgpsMode);
    Take(values);
    const auto fix = source.LatestFix();
    ASSERT_TRUE(fix.has_value());
    EXPECT_EQ(fix->quality, GetParam().quality);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReceiverPositionSourceQualityTest,
                         ::testing::Values(QualityCase{0, 1}, QualityCase{2, 2}, QualityCase{6, 2},
                                           QualityCase{12, 5}, QualityCase{19, 5}, QualityCase{20, 4},
                                           QualityCase{23, 4}, QualityCase{29, 4}, QualityCase{30, 5},
                                           QualityCase{31, 5}, QualityCase{32, 4}, QualityCase{130, 2}));

struct PackedCase {
    uint8_t packedMode;
    int quality;
};

class ReceiverPositionSourcePackedTest : public ReceiverPositionSourceTest,
                                         public ::testing::WithParamInterface<PackedCase> {};

TEST_P(ReceiverPositionSourcePackedTest, CompactFormSolutionKindGivesTheGgaQuality) {
    PvtCompactValues values;
    values.navSts = 0x05;  // valid, 3D
    values.latitude = 2048 * 3600 * 45;
    values.packedNavMode = GetParam().packedMode;
    values.maskFlags = kPvtGpsMasksFollow | kPvtGlnMasksFollow;
    values.masks[0] = 0x0F;  // four GPS
    values.masks[2] = 0x03;  // two GLONASS
    const std::string frame = BuildFrame("[PVT1B]", {2200, 1000, 1, 5}, PvtCompactPayload(values));
    model.Take("[PVT1B]", 3, 7, frame.data(), int(frame.size()));
    const auto fix = source.LatestFix();
    ASSERT_TRUE(fix.has_value());
    EXPECT_EQ(fix->quality, GetParam().quality);
    EXPECT_DOUBLE_EQ(fix->position.latitudeDeg, 45);
    EXPECT_EQ(fix->satellites, 6);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReceiverPositionSourcePackedTest,
                         ::testing::Values(PackedCase{0x00, 1}, PackedCase{0x12, 2}, PackedCase{0x28, 2},
                                           PackedCase{0x39, 5}, PackedCase{0x48, 5}, PackedCase{0x59, 5},
                                           PackedCase{0x66, 4}, PackedCase{0x79, 4}, PackedCase{0x88, 2}));

}  // namespace
