#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "logtools/rinex/GlassbrookBlockLog.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "message/GnssSignalTable.h"
#include "message/GnssSystem.h"
#include "message/GpsTime.h"
#include "message/ReceiverMeasurements.h"
#include "tests/logtools/rinex/RinexTestEpoch.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A heap copy of exactly the payload's size, so the sanitizer build sees any read past its end.
std::vector<uint8_t> Exact(const std::string& bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::string MeasPayload(uint16_t week, uint32_t towMs, uint8_t layout, const std::string& entries) {
    PayloadBuilder b;
    b.U16(week).U32(towMs).U8(0xEE).U8(layout).Bytes(entries);
    return b.Build();
}

struct ShortEntryFields {
    uint8_t flags = 0xE0;
    uint8_t signal = 0;
    uint32_t code = 0;
    int32_t l1Offset = 0;  // 1/256 cycle
    uint8_t l1Slip = 0;
    int16_t p1MinusC1 = 0;
    int16_t p2MinusC1 = 0;
    int32_t l2Offset = 0;
    uint8_t l2Slip = 0;
};

std::string ShortEntry(const ShortEntryFields& f) {
    PayloadBuilder b;
    b.U8(f.flags)
        .U8(f.signal)
        .U32(f.code)
        .U24((uint32_t(f.l1Offset) << 4) | f.l1Slip)
        .U16(uint16_t(f.p1MinusC1))
        .U16(uint16_t(f.p2MinusC1))
        .U24((uint32_t(f.l2Offset) << 4) | f.l2Slip);
    return b.Build();
}

std::string LongEntry(uint8_t flags, uint8_t prn, uint32_t code, uint64_t phase, uint8_t cnoQuarters) {
    PayloadBuilder b;
    b.U8(flags)
        .U8(prn)
        .U32(code)
        .U32(0xDEADBEEF)
        .U32(uint32_t(phase))
        .U8(uint8_t(phase >> 32))
        .U8(cnoQuarters)
        .U16(0xFFFF);
    return b.Build();
}

std::string ShortEntryOf(uint8_t flags) {
    ShortEntryFields f;
    f.flags = flags;
    f.code = 16 * 1000;
    return ShortEntry(f);
}

// A view holding what an earlier block left: a satellite of every system, each naming a
// measurement of its own.
struct StaleEpoch {
    StaleEpoch() {
        view.week = 1;
        view.seconds = 2.0;
        view.hasObservations = true;
        signal.pseudorangeM = 1.0;
        for (int system = 0; system < kRinexSystemCount; ++system) {
            const SatelliteKey key{uint8_t(3 + system), uint8_t(system)};
            RinexSatelliteView& sat = view.satellites[key];
            sat.key = key;
            sat.byType[kObsC1] = &signal;
        }
    }
    StaleEpoch(const StaleEpoch&) = delete;

    SignalMeasurement signal;
    RinexEpochView view;
};

// Measurements holding what an earlier block left.
ReceiverMeasurements StaleMeasurements() {
    ReceiverMeasurements measurements;
    measurements.epoch = GpsTime{2000, 1};
    measurements.observed = true;
    SignalMeasurement signal;
    signal.system = GnssSystem::kGps;
    signal.prn = 3;
    signal.pseudorangeM = 1.0;
    measurements.bySignal.push_back(signal);
    return measurements;
}

void ExpectStale(const ReceiverMeasurements& measurements) {
    ASSERT_TRUE(measurements.epoch.has_value());
    EXPECT_EQ(measurements.epoch->week, 1);
    EXPECT_EQ(measurements.epoch->millisecondsOfWeek, 2000);
    EXPECT_TRUE(measurements.observed);
    EXPECT_EQ(measurements.bySignal.size(), 1u);
}

std::string IonoUtcPayload() {
    PayloadBuilder b;
    b.Bytes("\x11\x22\x33\x44\x55\x66");
    for (int8_t alpha : {1, -2, 3, -4}) b.U8(uint8_t(alpha));
    for (int8_t beta : {5, -6, 7, -8}) b.U8(uint8_t(beta));
    b.U32(uint32_t(-3)).U32(uint32_t(-536870912)).U8(147).U8(200).U8(18);
    return b.Build();
}

std::string FloatPositionPayload(double latitude, double longitude, float height) {
    PayloadBuilder b;
    b.Bytes("12345678").F64(latitude).F64(longitude).F32(height);
    return b.Build();
}

std::string FixedPositionPayload() {
    PayloadBuilder b;
    b.Bytes("0123456789").U32(331776000).U32(uint32_t(-663552000)).U16(0x7777).U32(102400);
    return b.Build();
}

struct EphemerisWords {
    uint32_t words[kGpsSubframeWordCount] = {};
    uint32_t& At(int subframe, int word) { return words[(subframe - 1) * 8 + (word - 3)]; }
};

std::string EphemerisPayload(uint8_t prn, uint32_t stamp, uint32_t toe) {
    EphemerisWords w;
    w.At(1, 3) = (500u << 14) | (3u << 8) | (0x21u << 2);  // week 500, URA 3, health 0x21
    w.At(2, 8) = 0xA1;                                     // sqrtA = 0xA10C0000 x 2^-19
    w.At(2, 9) = 0x0C0000;
    w.At(2, 10) = (toe / 16) << 8;
    w.At(3, 9) = 0xFFFFFE;  // omega dot: -2 x 2^-43 semicircles
    PayloadBuilder b;
    b.U8(prn).U16(0x3333).U32(stamp).U16(0x4444);
    for (uint32_t word : w.words) b.U8(word >> 16).U8(word >> 8).U8(word);
    return b.Build();
}

}  // namespace

TEST(DecodeGlassbrookMeas, DualFrequencyEntryGivesEveryValue) {
    ShortEntryFields f;
    f.flags = 0xE0;  // valid, P1, P2 and L2; PRN 0 is 32
    f.signal = 0xA3;
    f.code = 1600000000;  // 1e8 cycles
    f.l1Offset = -128;
    f.l1Slip = 5;
    f.p1MinusC1 = 32;
    f.p2MinusC1 = -48;
    f.l2Offset = 64;
    f.l2Slip = 9;
    const auto payload = Exact(MeasPayload(1500, 345600000, 0x01, ShortEntry(f)));
    ReceiverMeasurements measurements = StaleMeasurements();
    ASSERT_TRUE(DecodeGlassbrookMeas(payload.data(), int(payload.size()), measurements));

    EXPECT_TRUE(measurements.observed);
    struct Expected {
        int type;
        const char* code;
        double range;
        std::optional<double> phase;
        double cn0;
        int slips;
    };
    const Expected expected[] = {
        {0, "1C", 19029367.279836487, 99999999.5, 45.0, 5},
        {1, "1W", 19029367.660423834, std::nullopt, 43.0, 0},
        {2, "2W", 19029366.70895547, 77922075.83441558, 41.0, 9},
    };
    ASSERT_EQ(measurements.bySignal.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].code);
        const SignalMeasurement& signal = measurements.bySignal[i];
        EXPECT_EQ(signal.system, GnssSystem::kGps);
        EXPECT_EQ(signal.prn, 32);
        EXPECT_EQ(signal.measurementType, expected[i].type);
        EXPECT_EQ(signal.SignalCode(), expected[i].code);
        ASSERT_TRUE(signal.pseudorangeM.has_value());
        EXPECT_NEAR(*signal.pseudorangeM, expected[i].range, 1e-6);
        ASSERT_EQ(signal.carrierPhaseCycles.has_value(), expected[i].phase.has_value());
        if (expected[i].phase) {
            EXPECT_NEAR(*signal.carrierPhaseCycles, *expected[i].phase, 1e-6);
        }
        EXPECT_FALSE(signal.dopplerHz.has_value());
        EXPECT_EQ(signal.cn0DbHz, expected[i].cn0);
        EXPECT_EQ(signal.slipCount, expected[i].slips);
    }

    // The satellite's view from them.
    StaleEpoch stale;
    RinexEpochView& epoch = stale.view;
    BuildEpochFromBlockMeasurements(measurements, false, epoch, TessaviewRinexPolicy());
    ASSERT_EQ(epoch.satellites.size(), 1u);
    const RinexSatelliteView& sat = epoch.satellites.begin()->second;
    EXPECT_EQ(sat.key.number, 32);
    EXPECT_EQ(sat.key.system, kRinexGps);
    EXPECT_EQ(sat.PresentTypes(), 1u << kObsC1 | 1u << kObsL1 | 1u << kObsP1 | 1u << kObsP2 | 1u << kObsL2);
    EXPECT_NEAR(sat.Value(kObsC1).value_or(0.0), 19029367.279836487, 1e-6);
    EXPECT_NEAR(sat.Value(kObsL1).value_or(0.0), 99999999.5, 1e-6);
    EXPECT_NEAR(sat.Value(kObsP1).value_or(0.0), 19029367.660423834, 1e-6);
    EXPECT_NEAR(sat.Value(kObsP2).value_or(0.0), 19029366.70895547, 1e-6);
    EXPECT_NEAR(sat.Value(kObsL2).value_or(0.0), 77922075.83441558, 1e-6);
    ASSERT_TRUE(sat.byType[kObsL1] != nullptr && sat.byType[kObsL2] != nullptr);
    EXPECT_EQ(sat.byType[kObsL1]->slipCount, 5);
    EXPECT_EQ(sat.byType[kObsL2]->slipCount, 9);
    EXPECT_EQ(StrengthOf(sat, kObsL1), 7);  // 45 dB-Hz
    EXPECT_EQ(StrengthOf(sat, kObsP1), 6);  // 43
    EXPECT_EQ(StrengthOf(sat, kObsL2), 5);  // 41
    EXPECT_TRUE(epoch.hasObservations);
    EXPECT_EQ(epoch.week, 1500);
    EXPECT_DOUBLE_EQ(epoch.seconds, 345600.0);
}

TEST(DecodeGlassbrookMeas, OnlyDualFrequencyEntriesBecomeSatellites) {
    struct Case {
        uint8_t flags;
        bool observed;
        bool stored;
    };
    const Case cases[] = {
        {0xE7, true, true},    // valid, P1, P2
        {0xC7, true, false},   // valid and P1 only
        {0xA7, true, false},   // valid and P2 only
        {0x87, true, false},   // valid only
        {0x67, false, false},  // not valid
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        const auto payload = Exact(MeasPayload(1500, 1000, 0x01, ShortEntryOf(c.flags)));
        ReceiverMeasurements measurements = StaleMeasurements();
        ASSERT_TRUE(DecodeGlassbrookMeas(payload.data(), int(payload.size()), measurements));
        EXPECT_EQ(measurements.observed, c.observed);
        EXPECT_EQ(measurements.bySignal.size(), c.stored ? 3u : 0u);

        // A block's epoch keeps nothing of an earlier one, and a valid entry observes it even
        // when it gives no satellite.
        StaleEpoch stale;
        RinexEpochView& epoch = stale.view;
        BuildEpochFromBlockMeasurements(measurements, false, epoch, TessaviewRinexPolicy());
        EXPECT_EQ(epoch.hasObservations, c.observed);
        EXPECT_EQ(epoch.satellites.size(), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(epoch.satellites.count(SatelliteKey{7, kRinexGps}), 1u);
        }
    }
}

TEST(DecodeGlassbrookMeas, TimeIsNormalisedIntoTheWeek) {
    struct Case {
        uint32_t towMs;
        uint16_t week;
        int32_t millisecondsOfWeek;
        double seconds;
    };
    const Case cases[] = {
        {345600123, 1500, 345600123, 345600.123},
        {604799999, 1500, 604799999, 604799.999},
        {604800000, 1501, 0, 0.0},
        {604800500, 1501, 500, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.towMs);
        const auto payload = Exact(MeasPayload(1500, c.towMs, 0x00, ""));
        ReceiverMeasurements measurements = StaleMeasurements();
        ASSERT_TRUE(DecodeGlassbrookMeas(payload.data(), int(payload.size()), measurements));
        ASSERT_TRUE(measurements.epoch.has_value());
        EXPECT_EQ(measurements.epoch->week, c.week);
        EXPECT_EQ(measurements.epoch->millisecondsOfWeek, c.millisecondsOfWeek);
        EXPECT_FALSE(measurements.observed);
        EXPECT_TRUE(measurements.bySignal.empty());

        StaleEpoch stale;
        RinexEpochView& epoch = stale.view;
        BuildEpochFromBlockMeasurements(measurements, false, epoch, TessaviewRinexPolicy());
        EXPECT_EQ(epoch.week, c.week);
        EXPECT_DOUBLE_EQ(epoch.seconds, c.seconds);
        EXPECT_FALSE(epoch.hasObservations);
        EXPECT_TRUE(epoch.satellites.empty());
    }
}

TEST(DecodeGlassbrookMeas, EntriesBeyondThePayloadAreNotRead) {
    const std::string three = ShortEntryOf(0xE1) + ShortEntryOf(0xE2) + ShortEntryOf(0xE3);
    struct Case {
        uint8_t count;
        size_t entryBytes;
        size_t satellites;
    };
    const Case cases[] = {
        {3, 48, 3},  {3, 47, 2},  // the third entry lacks its last byte
        {15, 48, 3}, {1, 48, 1}, {3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entryBytes);
        const auto payload = Exact(MeasPayload(1500, 1000, c.count, three.substr(0, c.entryBytes)));
        ReceiverMeasurements measurements;
        ASSERT_TRUE(DecodeGlassbrookMeas(payload.data(), int(payload.size()), measurements));
        EXPECT_EQ(measurements.bySignal.size(), 3 * c.satellites);  // three signals each
        for (size_t i = 0; i < measurements.bySignal.size(); ++i) {
            EXPECT_EQ(measurements.bySignal[i].prn, int(1 + i / 3));
        }
    }
}

TEST(DecodeGlassbrookMeasL1, ValidEntriesGiveCodeAndPhase) {
    const std::string entries = LongEntry(0x10, 0, 1000000, 0x0100000100ull, 181) +  // PRN 32
                                LongEntry(0xEF, 5, 2000, 1, 200) +                   // not valid
                                LongEntry(0x10, 17, 50, 0xFFFFFFFFFFull, 119);
    const auto payload = Exact(MeasPayload(1600, 7000, 0x13, entries));
    ReceiverMeasurements measurements = StaleMeasurements();
    ASSERT_TRUE(DecodeGlassbrookMeasL1(payload.data(), int(payload.size()), measurements));

    EXPECT_TRUE(measurements.observed);
    ASSERT_EQ(measurements.bySignal.size(), 2u);
    for (const SignalMeasurement& signal : measurements.bySignal) {
        EXPECT_EQ(signal.system, GnssSystem::kGps);
        EXPECT_EQ(signal.SignalCode(), "1C");
        EXPECT_EQ(signal.slipCount, 0);
        EXPECT_FALSE(signal.dopplerHz.has_value());
    }
    EXPECT_EQ(measurements.bySignal[0].prn, 32);
    EXPECT_EQ(measurements.bySignal[0].cn0DbHz, 45.25);  // quarter dB kept
    EXPECT_EQ(measurements.bySignal[1].prn, 17);
    EXPECT_EQ(measurements.bySignal[1].cn0DbHz, 29.75);

    StaleEpoch stale;
    RinexEpochView& epoch = stale.view;
    BuildEpochFromBlockMeasurements(measurements, false, epoch, TessaviewRinexPolicy());
    EXPECT_TRUE(epoch.hasObservations);
    EXPECT_EQ(epoch.week, 1600);
    EXPECT_DOUBLE_EQ(epoch.seconds, 7.0);
    ASSERT_EQ(epoch.satellites.size(), 2u);
    const RinexSatelliteView& first = epoch.satellites.at(SatelliteKey{32, kRinexGps});
    EXPECT_DOUBLE_EQ(first.Value(kObsC1).value_or(0.0), 20000.0);
    EXPECT_DOUBLE_EQ(first.Value(kObsL1).value_or(0.0), 16777217.0);
    EXPECT_EQ(StrengthOf(first, kObsL1), 7);  // 45 dB-Hz: RINEX 2 strength by whole dB
    EXPECT_FALSE(first.Value(kObsP1) || first.Value(kObsP2) || first.Value(kObsL2));
    const int slot = GnssSignalSlot(kRinexGps, "1C");
    ASSERT_GE(slot, 0);
    ASSERT_NE(first.bySlot[slot], nullptr);
    EXPECT_EQ(first.bySlot[slot]->cn0DbHz, 45.25);  // RINEX 3 by quarter dB
    const RinexSatelliteView& second = epoch.satellites.at(SatelliteKey{17, kRinexGps});
    EXPECT_DOUBLE_EQ(second.Value(kObsC1).value_or(0.0), 1.0);
    EXPECT_DOUBLE_EQ(second.Value(kObsL1).value_or(0.0), 1099511627775.0 / 256.0);
    EXPECT_EQ(StrengthOf(second, kObsL1), 0);  // 29 dB-Hz
}

TEST(DecodeGlassbrookMeasL1, EntryWithoutValidBitOrGpsNumberIsNotStored) {
    struct Case {
        uint8_t flags;
        uint8_t prn;
        bool observed;
    };
    for (const Case& c :
         {Case{0x00, 5, false}, Case{0xEF, 5, false}, Case{0x10, 33, true}, Case{0x10, 120, true}}) {
        SCOPED_TRACE(int(c.prn));
        const auto payload = Exact(MeasPayload(1600, 7000, 0x11, LongEntry(c.flags, c.prn, 100, 100, 160)));
        ReceiverMeasurements measurements = StaleMeasurements();
        ASSERT_TRUE(DecodeGlassbrookMeasL1(payload.data(), int(payload.size()), measurements));
        EXPECT_EQ(measurements.observed, c.observed);
        EXPECT_TRUE(measurements.bySignal.empty());

        RinexEpochView epoch;
        BuildEpochFromBlockMeasurements(measurements, false, epoch, TessaviewRinexPolicy());
        EXPECT_EQ(epoch.hasObservations, c.observed);
        EXPECT_TRUE(epoch.satellites.empty());
    }
}

TEST(DecodeGlassbrookMeasBlock, EntrySizeBitChoosesTheLayout) {
    ShortEntryFields f;
    f.code = 16 * 50;
    const auto shortPayload = Exact(MeasPayload(1600, 0, 0x01, ShortEntry(f)));
    const auto longPayload = Exact(MeasPayload(1600, 0, 0x11, LongEntry(0x10, 32, 16 * 50, 0, 0)));
    ReceiverMeasurements measurements;

    ASSERT_TRUE(DecodeGlassbrookMeasBlock(shortPayload.data(), int(shortPayload.size()), measurements));
    ASSERT_EQ(measurements.bySignal.size(), 3u);
    EXPECT_DOUBLE_EQ(measurements.bySignal[0].pseudorangeM.value_or(0.0), 50 * 0.19029367279836487);
    ASSERT_TRUE(DecodeGlassbrookMeasBlock(longPayload.data(), int(longPayload.size()), measurements));
    ASSERT_EQ(measurements.bySignal.size(), 1u);
    EXPECT_DOUBLE_EQ(measurements.bySignal[0].pseudorangeM.value_or(0.0), 16.0);
}

TEST(DecodeGlassbrookIonoUtc, FieldsAreScaled) {
    const auto payload = Exact(IonoUtcPayload());
    RinexHeaderInfo header;
    ASSERT_TRUE(DecodeGlassbrookIonoUtc(payload.data(), int(payload.size()), header));
    const double alpha[4] = {std::ldexp(1.0, -30), std::ldexp(-2.0, -27), std::ldexp(3.0, -24),
                             std::ldexp(-4.0, -24)};
    const double beta[4] = {10240.0, -98304.0, 458752.0, -524288.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(header.ionAlpha[i], alpha[i]) << i;
        EXPECT_DOUBLE_EQ(header.ionBeta[i], beta[i]) << i;
    }
    EXPECT_DOUBLE_EQ(header.utcA1, -2.6645352591003757e-15);
    EXPECT_DOUBLE_EQ(header.utcA0, -0.5);
    EXPECT_EQ(header.utcRefTime, 602112);
    EXPECT_EQ(header.utcRefWeek, 200);
    EXPECT_EQ(header.leapSeconds, 18);
    EXPECT_TRUE(header.ionoUtcKnown);
}

TEST(DecodeGlassbrookPosition, FloatingPointBlocks) {
    for (uint8_t id : {uint8_t(0x85), uint8_t(0xC5)}) {
        SCOPED_TRACE(int(id));
        const auto payload = Exact(FloatPositionPayload(0.5, -1.25, 123.5f));
        double latitude = 0.0, longitude = 0.0, height = 0.0;
        ASSERT_TRUE(
            DecodeGlassbrookPosition(id, payload.data(), int(payload.size()), latitude, longitude, height));
        EXPECT_DOUBLE_EQ(latitude, 0.5);
        EXPECT_DOUBLE_EQ(longitude, -1.25);
        EXPECT_DOUBLE_EQ(height, 123.5);
    }
}

TEST(DecodeGlassbrookPosition, FixedPointBlock) {
    const auto payload = Exact(FixedPositionPayload());
    double latitude = 0.0, longitude = 0.0, height = 0.0;
    ASSERT_TRUE(
        DecodeGlassbrookPosition(0xB1, payload.data(), int(payload.size()), latitude, longitude, height));
    EXPECT_NEAR(latitude, kPi / 4, 1e-15);
    EXPECT_NEAR(longitude, -kPi / 2, 1e-15);
    EXPECT_DOUBLE_EQ(height, 100.0);
}

TEST(DecodeGlassbrookPosition, OtherIdsAndNonFiniteValuesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        uint8_t id;
        std::string payload;
    };
    const Case cases[] = {
        {0x83, FloatPositionPayload(0.5, 0.5, 1.0f)},       {0xB0, FixedPositionPayload()},
        {0x85, FloatPositionPayload(nan, 0.5, 1.0f)},       {0x85, FloatPositionPayload(0.5, inf, 1.0f)},
        {0x85, FloatPositionPayload(0.5, 0.5, float(nan))},
    };
    for (const Case& c : cases) {
        const auto payload = Exact(c.payload);
        double latitude = 7.0, longitude = 8.0, height = 9.0;
        EXPECT_FALSE(
            DecodeGlassbrookPosition(c.id, payload.data(), int(payload.size()), latitude, longitude, height));
        EXPECT_EQ(latitude, 7.0);
        EXPECT_EQ(longitude, 8.0);
        EXPECT_EQ(height, 9.0);
    }
}

TEST(UnpackGlassbrookEphemeris, WordsAreReadMostSignificantByteFirst) {
    const auto payload = Exact(EphemerisPayload(0, 100000, 108000));
    int prn = 0;
    GpsEphemerisRecord record;
    ASSERT_TRUE(
        UnpackGlassbrookEphemeris(payload.data(), int(payload.size()), prn, record, TessaviewRinexPolicy()));
    EXPECT_EQ(prn, 32);
    EXPECT_EQ(record.week, 1524);  // 10-bit week 500 in the second cycle
    EXPECT_EQ(record.uraIndex, 3);
    EXPECT_EQ(record.svHealth, 0x21);
    EXPECT_DOUBLE_EQ(record.sqrtA, 5153.5);
    EXPECT_DOUBLE_EQ(record.toe, 108000.0);
    EXPECT_DOUBLE_EQ(record.omegaDot, -2.0 * kPi * std::ldexp(1.0, -43));
    EXPECT_DOUBLE_EQ(record.transmissionTime, 100000.0);
}

TEST(UnpackGlassbrookEphemeris, WeekGoesWithToe) {
    // Sent late on Saturday for a toe early on Sunday.
    const auto payload = Exact(EphemerisPayload(9, 590000, 7200));
    int prn = 0;
    GpsEphemerisRecord record;
    ASSERT_TRUE(
        UnpackGlassbrookEphemeris(payload.data(), int(payload.size()), prn, record, TessaviewRinexPolicy()));
    EXPECT_EQ(prn, 9);
    EXPECT_EQ(record.week, 1525);
    EXPECT_DOUBLE_EQ(record.transmissionTime, 590000.0 - 604800.0);  // counted from toe's week
}

TEST(UnpackGlassbrookEphemeris, NumberAbove32IsRefused) {
    const auto payload = Exact(EphemerisPayload(33, 100000, 108000));
    int prn = -5;
    GpsEphemerisRecord record;
    record.week = 77;
    EXPECT_FALSE(
        UnpackGlassbrookEphemeris(payload.data(), int(payload.size()), prn, record, TessaviewRinexPolicy()));
    EXPECT_EQ(prn, -5);
    EXPECT_EQ(record.week, 77);
}

// Every decoder on every truncation of a good payload: below its fixed part it refuses and
// leaves its outputs alone; from there on it decodes; it never reads past the bytes given.
TEST(GlassbrookDecoders, TruncatedPayloadsAreRefusedWithinTheirBytes) {
    struct Case {
        const char* name;
        std::string payload;
        size_t fixedSize;
        std::function<bool(const uint8_t*, int)> decode;
    };
    const Case cases[] = {
        {"short measurements", MeasPayload(1500, 1000, 0x02, ShortEntryOf(0xE1) + ShortEntryOf(0xE2)), 8,
         [](const uint8_t* p, int n) {
             ReceiverMeasurements measurements = StaleMeasurements();
             const bool ok = DecodeGlassbrookMeas(p, n, measurements);
             if (!ok) {
                 ExpectStale(measurements);
             }
             return ok;
         }},
        {"long measurements",
         MeasPayload(1500, 1000, 0x12, LongEntry(0x10, 1, 1, 1, 1) + LongEntry(0x10, 2, 1, 1, 1)), 8,
         [](const uint8_t* p, int n) {
             ReceiverMeasurements measurements = StaleMeasurements();
             const bool ok = DecodeGlassbrookMeasBlock(p, n, measurements);
             if (!ok) {
                 ExpectStale(measurements);
             }
             return ok;
         }},
        {"ionosphere and UTC", IonoUtcPayload(), 25,
         [](const uint8_t* p, int n) {
             RinexHeaderInfo header;
             const bool ok = DecodeGlassbrookIonoUtc(p, n, header);
             EXPECT_EQ(header.ionoUtcKnown, ok);
             if (!ok) {
                 EXPECT_EQ(header.leapSeconds, -1);
             }
             return ok;
         }},
        {"float position", FloatPositionPayload(0.5, 0.25, 2.0f), 28,
         [](const uint8_t* p, int n) {
             double lat = 0, lon = 0, h = 0;
             return DecodeGlassbrookPosition(0xC5, p, n, lat, lon, h);
         }},
        {"fixed position", FixedPositionPayload(), 24,
         [](const uint8_t* p, int n) {
             double lat = 0, lon = 0, h = 0;
             return DecodeGlassbrookPosition(0xB1, p, n, lat, lon, h);
         }},
        {"ephemeris", EphemerisPayload(4, 100000, 108000), 81,
         [](const uint8_t* p, int n) {
             int prn = 0;
             GpsEphemerisRecord record;
             const bool ok = UnpackGlassbrookEphemeris(p, n, prn, record, TessaviewRinexPolicy());
             EXPECT_EQ(prn, ok ? 4 : 0);
             return ok;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t size = 0; size <= c.payload.size(); ++size) {
            const auto payload = Exact(c.payload.substr(0, size));
            EXPECT_EQ(c.decode(payload.data(), int(payload.size())), size >= c.fixedSize) << size;
        }
    }
}
