// The measurement types as RINEX 3 signals: the code of every type, the carrier its phase ends on,
// each system's list of codes, the strength digits.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "message/GnssSignalTable.h"
#include "message/GnssSystemNumbers.h"

namespace {

constexpr double kLightMPerS = 299792458.0;

struct Expected {
    const char* code;
    double carrierMHz;  // 0: the GLONASS slot's own
};

// By constellation number (0 GPS, 1 Galileo, 2 SBAS, 3 GLONASS, 4 BeiDou, 5 QZSS) and type.
const std::map<std::pair<int, int>, Expected>& ExpectedCodes() {
    static const std::map<std::pair<int, int>, Expected> codes = {
        {{0, 0}, {"1C", 1575.42}},   {{0, 1}, {"1W", 1575.42}},   {{0, 2}, {"2W", 1227.60}},
        {{0, 3}, {"2L", 1227.60}},   {{0, 4}, {"5Q", 1176.45}},   {{0, 5}, {"5I", 1176.45}},
        {{0, 11}, {"2S", 1227.60}},  {{0, 12}, {"1L", 1575.42}},  {{0, 13}, {"1S", 1575.42}},
        {{2, 0}, {"1C", 1575.42}},   {{3, 6}, {"1C", 0}},         {{3, 8}, {"1P", 0}},
        {{3, 7}, {"2C", 0}},         {{3, 9}, {"2P", 0}},         {{1, 0}, {"1C", 1575.42}},
        {{1, 1}, {"1B", 1575.42}},   {{1, 3}, {"7Q", 1207.14}},   {{1, 2}, {"7I", 1207.14}},
        {{1, 4}, {"5Q", 1176.45}},   {{1, 5}, {"5I", 1176.45}},   {{1, 10}, {"1C", 1575.42}},
        {{1, 14}, {"1B", 1575.42}},  {{1, 15}, {"5Q", 1176.45}},  {{1, 16}, {"5I", 1176.45}},
        {{1, 17}, {"7Q", 1207.14}},  {{1, 18}, {"7I", 1207.14}},  {{1, 19}, {"8Q", 1191.795}},
        {{4, 0}, {"1P", 1575.42}},   {{4, 1}, {"1D", 1575.42}},   {{4, 3}, {"7I", 1207.14}},
        {{4, 2}, {"7Q", 1207.14}},   {{4, 4}, {"5P", 1176.45}},   {{4, 5}, {"5D", 1176.45}},
        {{4, 22}, {"2I", 1561.098}}, {{4, 23}, {"2Q", 1561.098}}, {{4, 24}, {"7I", 1207.14}},
        {{4, 25}, {"7Q", 1207.14}},  {{4, 26}, {"6I", 1268.52}},  {{4, 27}, {"6Q", 1268.52}},
        {{5, 28}, {"1C", 1575.42}},  {{5, 29}, {"1L", 1575.42}},  {{5, 30}, {"1Z", 1575.42}},
        {{5, 31}, {"2L", 1227.60}},  {{5, 32}, {"2S", 1227.60}},  {{5, 33}, {"5Q", 1176.45}},
        {{5, 34}, {"5I", 1176.45}},
    };
    return codes;
}

TEST(GnssSignalOf, GivesEveryTypeItsCodeAndCarrierAndNoOtherTypeOne) {
    for (int constellation = 0; constellation < kRinexSystemCount; ++constellation) {
        for (int type = 0; type < 64; ++type) {
            const GnssSignalRow* row = GnssSignalOf(constellation, type);
            const auto expected = ExpectedCodes().find({constellation, type});
            if (expected == ExpectedCodes().end()) {
                EXPECT_EQ(row, nullptr) << constellation << "/" << type;
                continue;
            }
            ASSERT_NE(row, nullptr) << constellation << "/" << type;
            EXPECT_STREQ(row->code, expected->second.code) << constellation << "/" << type;
            EXPECT_NEAR(row->carrierHz, expected->second.carrierMHz * 1e6, 1.0)
                << constellation << "/" << type;
            // The code is one its system lists, and the row's slots are those of the lists.
            const int system = RinexSystemOfConstellation(constellation);
            EXPECT_GE(GnssSignalSlot(system, row->code), 0) << constellation << "/" << type;
            for (int other = 0; other < kRinexSystemCount; ++other) {
                EXPECT_EQ(GnssSignalSlotOf(*row, other), GnssSignalSlot(other, row->code))
                    << constellation << "/" << type << " in " << other;
            }
        }
    }
    EXPECT_EQ(GnssSignalOf(-1, 0), nullptr);
    EXPECT_EQ(GnssSignalOf(6, 0), nullptr);
    EXPECT_EQ(GnssSignalOf(0, 64), nullptr);
}

// RTCM 3 MSM signal ids by system letter and code, as the standard's signal tables number them;
// 0 where they have none (QZSS L1S).
int ExpectedRtcmSignalId(char system, const std::string& code) {
    static const std::map<std::pair<char, std::string>, int> ids = {
        {{'G', "1C"}, 2},  {{'G', "1W"}, 4},  {{'G', "2W"}, 10}, {{'G', "2L"}, 16}, {{'G', "2S"}, 15},
        {{'G', "5I"}, 22}, {{'G', "5Q"}, 23}, {{'G', "1S"}, 30}, {{'G', "1L"}, 31}, {{'S', "1C"}, 2},
        {{'R', "1C"}, 2},  {{'R', "1P"}, 3},  {{'R', "2C"}, 8},  {{'R', "2P"}, 9},  {{'E', "1C"}, 2},
        {{'E', "1B"}, 4},  {{'E', "7I"}, 14}, {{'E', "7Q"}, 15}, {{'E', "8Q"}, 19}, {{'E', "5I"}, 22},
        {{'E', "5Q"}, 23}, {{'C', "2I"}, 2},  {{'C', "2Q"}, 3},  {{'C', "6I"}, 8},  {{'C', "6Q"}, 9},
        {{'C', "7I"}, 14}, {{'C', "7Q"}, 15}, {{'C', "5D"}, 22}, {{'C', "5P"}, 23}, {{'C', "1D"}, 30},
        {{'C', "1P"}, 31}, {{'J', "1C"}, 2},  {{'J', "2S"}, 15}, {{'J', "2L"}, 16}, {{'J', "5I"}, 22},
        {{'J', "5Q"}, 23}, {{'J', "1L"}, 31}, {{'J', "1Z"}, 0},
    };
    const auto found = ids.find({system, code});
    return found == ids.end() ? -1 : found->second;
}

TEST(GnssSignalOf, GivesEachSignalItsRtcmSignalId) {
    static constexpr char kLetters[] = {'G', 'E', 'S', 'R', 'C', 'J'};
    int rows = 0;
    for (int constellation = 0; constellation < 6; ++constellation) {
        for (int type = 0; type < 64; ++type) {
            const GnssSignalRow* row = GnssSignalOf(constellation, type);
            if (row == nullptr) continue;
            ++rows;
            EXPECT_EQ(row->rtcmSignalId, ExpectedRtcmSignalId(kLetters[constellation], row->code))
                << kLetters[constellation] << row->code;
        }
    }
    EXPECT_EQ(rows, int(ExpectedCodes().size()));
}

TEST(GnssSignalOf, MarksTheFirstFrequencyCodesAsObserving) {
    for (const auto& [key, expected] : ExpectedCodes()) {
        const GnssSignalRow* row = GnssSignalOf(key.first, key.second);
        ASSERT_NE(row, nullptr);
        // GPS C/A, Galileo E1 pilot, BeiDou B1I and B1C pilot, QZSS C/A; never GLONASS or SBAS.
        const bool observes =
            (key.first == 0 && key.second == 0) || (key.first == 1 && row->code[1] == 'C') ||
            (key.first == 4 && (key.second == 22 || key.second == 0)) || (key.first == 5 && key.second == 28);
        EXPECT_EQ(row->observes, observes) << key.first << "/" << key.second;
    }
}

TEST(GnssSignalSlot, ListsEachSystemsCodesOnceByBandAndFindsThem) {
    for (int system = 0; system < kRinexSystemCount; ++system) {
        const int count = GnssSignalSlotCount(system);
        ASSERT_GT(count, 0);
        ASSERT_LE(count, kGnssMaxSignalSlots);
        // The slots are bits of 16-bit masks.
        ASSERT_LE(count, 16);
        for (int slot = 0; slot < count; ++slot) {
            const char* code = GnssSignalCodeAt(system, slot);
            ASSERT_NE(code, nullptr);
            EXPECT_EQ(GnssSignalSlot(system, code), slot) << code;
            if (slot > 0) {
                EXPECT_LE(GnssSignalCodeAt(system, slot - 1)[0], code[0]) << code;
            }
        }
        EXPECT_EQ(GnssSignalCodeAt(system, count), nullptr);
    }
    EXPECT_EQ(GnssSignalSlot(kRinexGlonass, "5Q"), -1);
    // A row that is not the table's has no slots.
    const GnssSignalRow copy = *GnssSignalOf(kRinexConstGps, 0);
    EXPECT_EQ(GnssSignalSlotOf(copy, kRinexGps), -1);
    EXPECT_EQ(GnssSignalSlot(kRinexSbas, "2W"), -1);
    // A GPS record of a QZSS PRN keeps its L1C and L2C codes; QZSS has no P code.
    EXPECT_GE(GnssSignalSlot(kRinexQzss, "1S"), 0);
    EXPECT_EQ(GnssSignalSlot(kRinexQzss, "1W"), -1);
}

TEST(GnssSignalPhase, MovesTheRangePartToTheSignalsOwnCarrier) {
    const double range = 21000000.25;
    const double fraction = 37.0 / 256.0;
    // BeiDou B3, which the decoder reads with the E5b wavelength.
    const GnssSignalRow& b3 = *GnssSignalOf(kRinexConstBeidou, 26);
    const double decoded = range * 1207.14e6 / kLightMPerS + fraction;
    EXPECT_NEAR(GnssSignalPhase(b3, decoded, range), range * 1268.52e6 / kLightMPerS + fraction, 1e-6);
    const double rate = -1234.5;  // m/s
    EXPECT_NEAR(GnssSignalDoppler(b3, rate * 1207.14e6 / kLightMPerS), rate * 1268.52e6 / kLightMPerS, 1e-9);
    // GPS L1: already on its carrier, unchanged to the bit.
    const GnssSignalRow& l1 = *GnssSignalOf(kRinexConstGps, 0);
    EXPECT_EQ(GnssSignalPhase(l1, decoded, range), decoded);
    EXPECT_EQ(GnssSignalDoppler(l1, -4321.0), -4321.0);
}

TEST(RinexSignalStrengthIndicator, StepsSixDbHzFromTwelveToFiftyFour) {
    const std::pair<double, int> cases[] = {
        {0.0, 0},
        {-3.0, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {0.5, 1},
        {11.9, 1},
        {12.0, 2},
        {17.9, 2},
        {18.0, 3},
        {35.9, 5},
        {36.0, 6},
        {53.9, 8},
        {54.0, 9},
        {63.0, 9},
        {std::numeric_limits<double>::infinity(), 9},
    };
    for (const auto& [cn0, digit] : cases) EXPECT_EQ(RinexSignalStrengthIndicator(cn0), digit) << cn0;
}

// Every step and whole dB-Hz, the doubles next to them and between: the digit of 12 + 6k dB-Hz
// and up is k + 2, below 12 it is 1, from 54 it is 9.
TEST(RinexSignalStrengthIndicator, StepsExactlyAtEveryWholeThreshold) {
    const auto digitOfWhole = [](int whole) { return whole < 12 ? 1 : std::min(9, 2 + (whole - 12) / 6); };
    for (int whole = 0; whole <= 70; ++whole) {
        const double value = whole;
        for (const double v : {value, std::nextafter(value, 1e9), value + 0.25, value + 0.5, value + 0.999999,
                               std::nextafter(value + 1.0, 0.0)}) {
            EXPECT_EQ(RinexSignalStrengthIndicator(v), v > 0.0 ? digitOfWhole(whole) : 0) << v;
        }
        if (whole > 0) {
            EXPECT_EQ(RinexSignalStrengthIndicator(std::nextafter(value, 0.0)), digitOfWhole(whole - 1))
                << whole;
        }
    }
    EXPECT_EQ(RinexSignalStrengthIndicator(std::numeric_limits<double>::denorm_min()), 1);
    EXPECT_EQ(RinexSignalStrengthIndicator(-std::numeric_limits<double>::denorm_min()), 0);
    EXPECT_EQ(RinexSignalStrengthIndicator(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(RinexSignalStrengthIndicator(1e300), 9);
}

}  // namespace
