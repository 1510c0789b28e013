#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "logtools/rinex/obsforge/CObsforgeALM1B.h"
#include "message/CMultiSystemMEAS1B.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/CarrierWavelengths.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsAlmanacPayload.h"
#include "tests/support/PackedMeasPayload.h"

namespace {

// Ionosphere and UTC page: alpha0 in word 3 bits 8-15, leap seconds in word 10 bits 16-23.
std::string GpsBody(uint8_t alpha0, uint8_t leapSeconds) {
    GpsAlmanacBody body;
    body.pages[kGpsAlmanacIonoUtcPage][3 - 3] = uint32_t(alpha0) << 8;
    body.pages[kGpsAlmanacIonoUtcPage][10 - 3] = uint32_t(leapSeconds) << 16;
    return GpsAlmanacPayload(body);
}

// Every slot on its default channel but slot 5, which moves to channel 2.
std::string GlonassBodyWithTime() { return GlonassAlmanacBody(5, 2); }

std::string Filler(size_t size) { return std::string(size, '\x33'); }

std::string Typed(uint8_t type, const std::string& body) { return std::string(1, char(type)) + body; }

std::string Alm(const std::string& payload) {
    return BuildFrame("[ALM1B]", {2201, 345600000, 0, 3}, payload);
}

const std::string kGpsBody = GpsBody(5, 18);
const std::string kOtherGpsBody = GpsBody(9, 19);

class CObsforgeALM1BTest : public ::testing::Test {
  protected:
    GlonassChannelTable glonassChannels;
};

}  // namespace

TEST_F(CObsforgeALM1BTest, LengthAndTypeRules) {
    struct Row {
        const char* what;
        std::string payload;
        bool decoded;
        uint8_t type;  // when decoded
    };
    const Row rows[] = {
        {"862 without type byte", kOtherGpsBody, true, 0},
        {"863 type 0", Typed(0, kOtherGpsBody), true, 0},
        {"869 = 11 x 79, type 0", Typed(0, kOtherGpsBody + Filler(6)), true, 0},
        {"768 type 1", Typed(1, Filler(758)), true, 1},
        {"839 type 4", Typed(4, Filler(829)), true, 4},
        {"191 type 5", Typed(5, Filler(181)), true, 5},
        {"770 = 11 x 70, type 1", Typed(1, Filler(760)), true, 1},
        {"968 = 11 x 88, type 4", Typed(4, Filler(958)), true, 4},
        {"220 = 11 x 20, type 5", Typed(5, Filler(210)), true, 5},
        {"839 type 1: the type decides the layout", Typed(1, Filler(829)), true, 1},
        {"11 type 2, no SBAS entries", Typed(2, std::string(1, '\0')), true, 2},
        {"610 type 3", Typed(3, GlonassBodyWithTime()), true, 3},
        {"768 type 6", Typed(6, Filler(758)), false, 0},
        {"768 type 255", Typed(255, Filler(758)), false, 0},
        {"767 type 1", Typed(1, Filler(757)), false, 0},
        {"861 without type byte", kOtherGpsBody.substr(0, 852), false, 0},
        {"660 = 11 x 60, type 1 too short", Typed(1, Filler(650)), false, 0},
        {"768 type 4 too short", Typed(4, Filler(758)), false, 0},
        {"191 type 0 too short", Typed(0, Filler(181)), false, 0},
        {"863 type 3: slots without a time record", Typed(3, Filler(853)), true, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GlonassChannelTable channels;
        CObsforgeALM1B alm(channels);
        ASSERT_TRUE(DecodeExact(alm, Alm(Typed(0, kGpsBody) + Filler(6))));
        ASSERT_EQ(alm.GetAlmanacType(), 0);

        EXPECT_EQ(DecodeExact(alm, Alm(r.payload)), r.decoded);
        EXPECT_EQ(alm.GetAlmanacType(), r.decoded ? r.type : 0);
        // Only a GPS almanac changes the ionosphere, UTC and leap-second values.
        const bool gpsDecoded = r.decoded && r.type == 0;
        EXPECT_DOUBLE_EQ(alm.GetIonoAlpha0(), std::ldexp(gpsDecoded ? 9.0 : 5.0, -30));
        EXPECT_EQ(alm.GetUTCLeapSeconds(), gpsDecoded ? 19 : 18);
    }
}

TEST_F(CObsforgeALM1BTest, CarriesTypeByteTable) {
    for (int length : {863, 588, 610, 768, 839, 191, 11, 869, 2035}) {
        EXPECT_TRUE(CObsforgeALM1B::CarriesTypeByte(length)) << length;
    }
    for (int length : {862, 864, 587, 611, 767, 769, 838, 840, 190, 192, 12, 2034}) {
        EXPECT_FALSE(CObsforgeALM1B::CarriesTypeByte(length)) << length;
    }
}

TEST_F(CObsforgeALM1BTest, GlonassAlmanacMovesTheSlotChannelForMeasurements) {
    CObsforgeALM1B alm(glonassChannels);
    ASSERT_TRUE(DecodeExact(alm, Alm(Typed(3, GlonassBodyWithTime()))));
    EXPECT_EQ(alm.GetAlmanacType(), 3);
    GlnAlmanacRecord record;
    ASSERT_TRUE(alm.GetGLNAlmanac(&record, 5));
    EXPECT_EQ(record.n, 5);
    EXPECT_EQ(record.H, 2);
    EXPECT_EQ(glonassChannels.GetSlotChannel(5), 2);
    EXPECT_EQ(glonassChannels.GetSlotChannel(6), GlonassChannelTable::DefaultSlotChannel(6));

    // A G1 and a G2 signal of slot 5 (satellite byte 42), 10,000 km away.
    const PackedSatellite sat{42, 100000, 0, {{ExtWord(0, 0)}, {ExtWord(1, 1)}}};
    CMultiSystemMEAS1B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(meas, BuildFrame("[MEAS1B]", {2201, 0, 2, 0}, PackedPayload({sat}))));
    ASSERT_EQ(meas.GetNumMeasBlocks(), 2);
    EXPECT_NEAR(meas.GetMeasBlock(0).GetCarrierPhase(), 1e7 / LambdaG1(2), 1e-6);
    EXPECT_NEAR(meas.GetMeasBlock(1).GetCarrierPhase(), 1e7 / LambdaG2(2), 1e-6);
}

TEST_F(CObsforgeALM1BTest, DamagedFramesStayInsideTheirBytes) {
    const std::string frames[] = {
        Alm(kGpsBody),
        Alm(Typed(1, Filler(758))),
        Alm(Typed(4, Filler(829))),
        Alm(Typed(5, Filler(181))),
        Alm(Typed(3, GlonassBodyWithTime())),
    };
    for (const std::string& frame : frames) {
        const size_t payloadEnd = frame.size() - 7;
        GlonassChannelTable channels;
        CObsforgeALM1B alm(channels);
        ForEachDamagedFrame(frame, [&](const char* data, int length) {
            bool decoded = false;
            EXPECT_NO_THROW(decoded = alm.Decode(data, length));
            if (size_t(length) < payloadEnd) {
                EXPECT_FALSE(decoded) << "length " << length;
            }
        });
    }
}
