/*
 * Tests that the GPS subframe unpacker turns words back into ephemeris records. Value sets are
 * encoded with the test encoder, decoded with their own week as reference, and each field is
 * compared with its original. GpsSubframeWriter places single raw fields by subframe, first bit
 * and width, so the two's-complement fields, the URA table, the health bits and the 10-bit week
 * can be checked against hand-worked values. A last group checks that AlignWeekToToe moves the
 * week and transmission time when they lie more than half a week from the toe.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "message/GpsSubframes.h"
#include "tests/support/GpsSubframeEncoder.h"

namespace {


// Exactly 2 to the power exponent, so scales such as Lsb(-31) and their products are exact
// doubles.
double Lsb(int exponent) { return std::ldexp(1.0, exponent); }

// Every sign flipped where the field is signed, flags and counters at their largest, the
// two's-complement extremes of af0, M0 and Crc.
const GpsEphemerisValues kExtremes = {.prn = 32,
                                      .week = 2300,
                                      .l2Code = 3,
                                      .l2P = 1,
                                      .ura = 15,
                                      .health = 0x21,
                                      .iodc = 1023,
                                      .iode = 255,
                                      .fit = 1,
                                      .tgd = 5.9e-8,
                                      .toc = 604784.0,
                                      .af2 = -Lsb(-55) * 128,
                                      .af1 = -3.6e-9,
                                      .af0 = -Lsb(-10),
                                      .crs = 1023.96875,
                                      .deltaN = -1.1e-8,
                                      .m0 = -std::numbers::pi,
                                      .cuc = 6.1e-5,
                                      .e = 0.0299,
                                      .cus = -6.1e-5,
                                      .sqrtA = 6493.5,
                                      .toe = 0.0,
                                      .cic = -5.5e-7,
                                      .omega0 = 3.0,
                                      .cis = 4.0e-7,
                                      .i0 = -0.97,
                                      .crc = -1024.0,
                                      .omega = 3.14,
                                      .omegaDot = -2.9e-6,
                                      .idot = -Lsb(13) * std::numbers::pi * Lsb(-43)};

// Finds the record member holding the same quantity as a value member by linear search of the
// table. It returns nullptr for a member not in the table, which the round-trip test reports by
// the term's name.
double GpsEphemerisRecord::*RecordTerm(double GpsEphemerisValues::*value) {
    using V = GpsEphemerisValues;
    using R = GpsEphemerisRecord;
    // Each of the 21 scaled doubles appears once on each side; the integer fields are compared one
    // by one in the test instead.
    const std::pair<double V::*, double R::*> map[] = {
        {&V::tgd, &R::tgd},   {&V::toc, &R::toc}, {&V::af2, &R::af2},       {&V::af1, &R::af1},
        {&V::af0, &R::af0},   {&V::crs, &R::crs}, {&V::deltaN, &R::deltaN}, {&V::m0, &R::m0},
        {&V::cuc, &R::cuc},   {&V::e, &R::e},     {&V::cus, &R::cus},       {&V::sqrtA, &R::sqrtA},
        {&V::toe, &R::toe},   {&V::cic, &R::cic}, {&V::omega0, &R::omega0}, {&V::cis, &R::cis},
        {&V::i0, &R::i0},     {&V::crc, &R::crc}, {&V::omega, &R::omega},   {&V::omegaDot, &R::omegaDot},
        {&V::idot, &R::idot},
    };
    for (const auto& [from, to] : map) {
        if (from == value) return to;
    }
    return nullptr;
}

// The reference week is how the decoder widens the 10-bit broadcast week; the other fields do not
// depend on it.
GpsEphemerisRecord Decode(const GpsSubframeWords& words, int referenceWeek) {
    GpsEphemerisRecord record;
    UnpackGpsSubframes(words.data(), record, referenceWeek);
    return record;
}

class GpsSubframesRoundTrip : public ::testing::TestWithParam<GpsEphemerisValues> {};

TEST_P(GpsSubframesRoundTrip, EveryFieldComesBackWithinOneLsb) {
    const GpsEphemerisValues& v = GetParam();
    // Passing the encoded week itself as reference means the week must come back unchanged.
    const GpsEphemerisRecord r = Decode(EncodeGpsSubframes(v), v.week);

    EXPECT_EQ(r.week, v.week);
    EXPECT_EQ(r.codesOnL2, v.l2Code);
    EXPECT_EQ(r.l2PDataFlag, v.l2P);
    EXPECT_EQ(r.uraIndex, v.ura);
    EXPECT_EQ(r.svHealth, v.health);
    EXPECT_EQ(r.iodc, v.iodc);
    EXPECT_EQ(r.iode, v.iode);
    EXPECT_EQ(r.fitIntervalFlag, v.fit);
    for (const GpsSubframeTerm& term : GpsSubframeTerms()) {
        const auto field = RecordTerm(term.value);
        ASSERT_NE(field, nullptr) << term.name;
        // The encoder rounds to the nearest LSB, so each value may be off by at most half of its
        // term's scale.
        EXPECT_NEAR(r.*field, v.*term.value, term.scale / 2) << term.name;
    }
    EXPECT_EQ(r.transmissionTime, 0.0);  // left to the caller
}

INSTANTIATE_TEST_SUITE_P(Records, GpsSubframesRoundTrip,
                         ::testing::Values(kBroadcastPrn1Of20050402, kExtremes));

// Exact values of single raw fields, worked out by hand from the bit patterns.
TEST(GpsSubframes, TwosComplementFieldsAndScales) {
    // Put takes subframe, first bit, width in bits and raw value; the fields not written stay
    // zero.
    GpsSubframeWriter w;
    // The 22-bit pattern 0x200000 has only its sign bit set, so it reads as -2^21, which gives
    // -2^21 * 2^-31 = -2^-10, the af0 used in kExtremes.
    w.Put(1, 271, 22, 0x200000);    // af0: most negative
    // -1 fills all 32 bits, so the value is one LSB below zero: -2^-31 semicircles, which is -pi *
    // 2^-31 radians.
    w.Put(2, 107, 32, -1);          // M0: one LSB below zero
    w.Put(2, 167, 32, 0xFFFFFFFF);  // e: unsigned, all ones
    w.Put(3, 279, 14, 0x2000);      // IDOT: sign bit alone
    w.Put(1, 197, 8, 0x80);         // TGD: most negative
    w.Put(3, 241, 24, 0x7FFFFF);    // Omega-dot: most positive
    const GpsEphemerisRecord r = Decode(w.Words(), 2300);
    EXPECT_DOUBLE_EQ(r.af0, -Lsb(21) * Lsb(-31));
    EXPECT_DOUBLE_EQ(r.m0, -std::numbers::pi * Lsb(-31));
    // Read unsigned, the 32 ones give 2^32 - 1 LSBs, just under 0.5 at a scale of 2^-33.
    EXPECT_DOUBLE_EQ(r.e, (Lsb(32) - 1) * Lsb(-33));
    EXPECT_DOUBLE_EQ(r.idot, -Lsb(13) * std::numbers::pi * Lsb(-43));
    EXPECT_DOUBLE_EQ(r.tgd, -128 * Lsb(-31));
    EXPECT_DOUBLE_EQ(r.omegaDot, (Lsb(23) - 1) * std::numbers::pi * Lsb(-43));
}

TEST(GpsSubframes, SvAccuracyByUraIndex) {
    // The entries that are not powers of two are floats widened to double, and EXPECT_EQ compares
    // exactly, so the decoder must produce exactly those float roundings; index 15 gives 10000.
    const double metres[16] = {
        1.0,   double(2.828f), 4.0,   double(5.65685f), 8.0,    double(11.3137f), 16.0,   32.0, 64.0,
        128.0, 256.0,          512.0, 1024.0,           2048.0, 4096.0,           10000.0};
    for (int index = 0; index < 16; ++index) {
        GpsSubframeWriter w;
        w.Put(1, 73, 4, index);
        const GpsEphemerisRecord r = Decode(w.Words(), 2300);
        EXPECT_EQ(r.uraIndex, index);
        EXPECT_EQ(r.svAccuracy, metres[index]) << "URA index " << index;
    }
}

TEST(GpsSubframes, HealthKeepsAllSixBits) {
    for (int health : {0x21, 0x01, 0x3F, 0x20}) {
        GpsSubframeWriter w;
        w.Put(1, 77, 6, health);
        // The neighbours are written with every bit set, so any overlap with the health field
        // would change svHealth.
        w.Put(1, 73, 4, 0xF);  // URA next to it
        w.Put(1, 83, 2, 0x3);  // IODC high bits next to it
        const GpsEphemerisRecord r = Decode(w.Words(), 2300);
        EXPECT_EQ(r.svHealth, health);
        // The two bits form the top of the 10-bit IODC, so 0x3 alone gives 0x300.
        EXPECT_EQ(r.iodc, 0x300);
    }
}

struct WeekCase {
    int week10, referenceWeek, expected;
};

class GpsSubframesWeek : public ::testing::TestWithParam<WeekCase> {};

TEST_P(GpsSubframesWeek, ResolvesTheTenBitWeek) {
    const WeekCase& c = GetParam();
    GpsSubframeWriter w;
    w.Put(1, 61, 10, c.week10);
    EXPECT_EQ(Decode(w.Words(), c.referenceWeek).week, c.expected)
        << c.week10 << " against " << c.referenceWeek;
}

// Without a reference, 979 becomes 979 + 1024 = 2003, while 980 and above stay as broadcast. With
// one, the candidate nearest the reference wins: 0 against 2047 gives 2048, and 292 against 1316
// gives 1316 = 1024 + 292.
INSTANTIATE_TEST_SUITE_P(Weeks, GpsSubframesWeek,
                         ::testing::Values(
                             // Without a full week: below 980 is the cycle that began in August 1999.
                             WeekCase{979, 0, 2003}, WeekCase{980, 0, 980}, WeekCase{0, 0, 1024},
                             WeekCase{1023, 0, 1023},
                             // 2300 = 2048 + 252: the week after the 2019 roll-over.
                             WeekCase{252, 2300, 2300}, WeekCase{251, 2300, 2299}, WeekCase{253, 2300, 2301},
                             // A log of the week before the roll-over resolves across it.
                             WeekCase{0, 2047, 2048}, WeekCase{1023, 2048, 2047},
                             // Old data keep their own cycle with a full week at hand.
                             WeekCase{292, 1316, 1316}));

struct AlignCase {
    const char* name;
    double toe, transmissionTime;
    int expectedWeek;
    double expectedTransmissionTime;
};

class GpsSubframesAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(GpsSubframesAlign, WeekFollowsToe) {
    const AlignCase& c = GetParam();
    GpsEphemerisRecord r;
    r.week = 2300;
    r.toe = c.toe;
    r.transmissionTime = c.transmissionTime;
    // For SaturdayForSunday, toe - transmissionTime = 7200 - 597600 = -590400, more than half a
    // week (302400) behind. The week becomes 2301 and 604800 is taken off the time, giving -7200.
    AlignWeekToToe(r);
    EXPECT_EQ(r.week, c.expectedWeek);
    EXPECT_EQ(r.transmissionTime, c.expectedTransmissionTime);
}

// A difference of exactly 302400 either way leaves week and time alone; the last argument names
// each case after its name field.
INSTANTIATE_TEST_SUITE_P(Cases, GpsSubframesAlign,
                         ::testing::Values(
                             // Sent on Saturday evening for a Sunday toe: the toe's week is the next one.
                             AlignCase{"SaturdayForSunday", 7200.0, 597600.0, 2301, 597600.0 - 604800.0},
                             // Sent early on Sunday, toe at the end of the week before.
                             AlignCase{"SundayForSaturday", 597600.0, 1800.0, 2299, 1800.0 + 604800.0},
                             AlignCase{"SameDay", 525600.0, 519576.0, 2300, 519576.0},
                             // Exactly half a week apart stays.
                             AlignCase{"HalfWeekAhead", 0.0, 302400.0, 2300, 302400.0},
                             AlignCase{"HalfWeekBehind", 302400.0, 0.0, 2300, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
