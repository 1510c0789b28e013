// The QZSS ephemeris message 1044 field by field against a hand-computed record, and the
// satellite numbers it takes.

#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "base/EphemerisMessages.h"
#include "message/Rtcm3BitReader.h"
#include "model/EphemerisFromFrame.h"
#include "tests/support/GpsSubframeEncoder.h"

namespace {

constexpr double kPi = std::numbers::pi;

// Every term a whole number of its field's steps, each a different one.
GpsEphemerisRecord HandRecord() {
    GpsEphemerisRecord e;
    e.toc = 7200;                        // 450 x 16 s
    e.af2 = 3 * 0x1p-55;                 // 3
    e.af1 = -7 * 0x1p-43;                // -7
    e.af0 = 1000 * 0x1p-31;              // 1000
    e.iode = 140;                        //
    e.crs = -12.5;                       // -400 x 2^-5 m
    e.deltaN = 1234 * 0x1p-43 * kPi;     // 1234
    e.m0 = -0.5 * kPi;                   // -2^30
    e.cuc = 100 * 0x1p-29;               // 100
    e.e = 0.01;                          // 0.01 x 2^33 = 85899345.92
    e.cus = -200 * 0x1p-29;              // -200
    e.sqrtA = 5153.5;                    // 5153.5 x 2^19
    e.toe = 7216;                        // 451 x 16 s
    e.cic = 0x1p-29;                     // 1
    e.omega0 = 0.25 * kPi;               // 2^29
    e.cis = -0x1p-29;                    // -1
    e.i0 = 0.3 * kPi;                    // 0.3 x 2^31 = 644245094.4
    e.crc = 250.0;                       // 8000 x 2^-5 m
    e.omega = -0.75 * kPi;               // -3 x 2^29
    e.omegaDot = -2000 * 0x1p-43 * kPi;  // -2000
    e.idot = -300 * 0x1p-43 * kPi;       // -300
    e.codesOnL2 = 2;
    e.week = 2340;  // 292 in ten bits
    e.uraIndex = 3;
    e.svHealth = 33;
    e.tgd = -7 * 0x1p-31;  // -7
    e.iodc = 908;
    e.fitIntervalFlag = 1;
    return e;
}

TEST(EphemerisMessages, Qzss1044HoldsEachTermInItsFieldInOrder) {
    const std::optional<std::string> payload = EphemerisMessages::Qzss1044(194, HandRecord());
    ASSERT_TRUE(payload);
    ASSERT_EQ(payload->size(), 61u);  // 485 bits
    Rtcm3BitReader in(*payload);
    const struct {
        const char* name;
        int bits;
        bool isSigned;
        int64_t value;
    } kFields[] = {
        {"message", 12, false, 1044},
        {"satellite", 4, false, 2},
        {"toc", 16, false, 450},
        {"af2", 8, true, 3},
        {"af1", 16, true, -7},
        {"af0", 22, true, 1000},
        {"IODE", 8, false, 140},
        {"Crs", 16, true, -400},
        {"delta n", 16, true, 1234},
        {"M0", 32, true, -1073741824},
        {"Cuc", 16, true, 100},
        {"e", 32, false, 85899346},
        {"Cus", 16, true, -200},
        {"sqrt A", 32, false, 2701918208},
        {"toe", 16, false, 451},
        {"Cic", 16, true, 1},
        {"Omega0", 32, true, 536870912},
        {"Cis", 16, true, -1},
        {"i0", 32, true, 644245094},
        {"Crc", 16, true, 8000},
        {"omega", 32, true, -1610612736},
        {"Omega dot", 24, true, -2000},
        {"IDOT", 14, true, -300},
        {"codes on L2", 2, false, 2},
        {"week", 10, false, 292},
        {"URA", 4, false, 3},
        {"health", 6, false, 33},
        {"TGD", 8, true, -7},
        {"IODC", 10, false, 908},
        {"fit interval", 1, false, 1},
    };
    for (const auto& field : kFields) {
        const std::optional<int64_t> value =
            field.isSigned ? in.Signed(field.bits) : std::optional<int64_t>(in.Unsigned(field.bits));
        EXPECT_EQ(value, field.value) << field.name;
    }
    EXPECT_EQ(in.Unsigned(3), 0u) << "the last byte's fill";
}

TEST(EphemerisMessages, Qzss1044TakesPrns193To202OrTheirNumbers) {
    const struct {
        int prn;
        std::optional<uint64_t> satellite;
    } kCases[] = {{193, 1},           {202, 10},           {1, 1},
                  {10, 10},           {203, std::nullopt}, {0, std::nullopt},
                  {11, std::nullopt}, {192, std::nullopt}};
    for (const auto& c : kCases) {
        const std::optional<std::string> payload = EphemerisMessages::Qzss1044(c.prn, HandRecord());
        ASSERT_EQ(payload.has_value(), c.satellite.has_value()) << c.prn;
        if (!payload) continue;
        Rtcm3BitReader in(*payload);
        in.Unsigned(12);
        EXPECT_EQ(in.Unsigned(4), c.satellite) << c.prn;
    }
}

// 1019's week is the week of toe, from the time the ephemeris was sent: a toe in the next week (sent
// late on Saturday) or in the week before (sent early on Sunday) moves it by one.
TEST(EphemerisMessages, Gps1019CarriesTheWeekOfToe) {
    const struct {
        int sentWeek;
        uint32_t sentMs;
        double toe;
        int week10;
    } kCases[] = {{1316, 590400000u, 525600.0, 292},
                  {1316, 590400000u, 0.0, 293},
                  {1317, 1800000u, 597600.0, 292},
                  {1317, 1800000u, 7200.0, 293}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.sentWeek << " " << c.sentMs << " toe " << c.toe);
        GpsEphemerisValues values = kBroadcastPrn1Of20050402;
        values.week = c.sentWeek;
        values.toe = values.toc = c.toe;
        const std::string frame = GpsLayoutEphemerisFrame(CZephEPHEM1B::kTypeGps, 1, values, c.sentMs);
        CZephEPHEM1B ephemeris;
        ASSERT_TRUE(ephemeris.Decode(frame.data(), int(frame.size())));
        ReceiverEphemerides held;
        ASSERT_TRUE(TakeEphemeris(ephemeris, held));
        const std::optional<std::string> payload =
            EphemerisMessages::FromGpsLayout(GnssSystem::kGps, 1, held.gps.at(1));
        ASSERT_TRUE(payload);
        Rtcm3BitReader bits(*payload);
        EXPECT_EQ(bits.Unsigned(12), 1019u);
        EXPECT_EQ(bits.Unsigned(6), 1u);
        EXPECT_EQ(bits.Unsigned(10), uint64_t(c.week10));
    }
}

}  // namespace
