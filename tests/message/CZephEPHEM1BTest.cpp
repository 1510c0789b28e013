/*
 * Tests CZephEPHEM1B, which decodes an ephemeris frame carrying either GPS subframe words or
 * GLONASS strings, together with the GPS week resolution it relies on. GPS payloads are an SVID
 * byte followed by the 72 bytes that GpsSubframeBytes produces; form 1 puts a type byte ahead of
 * them. GLONASS payloads are a type byte, a slot byte and four strings of three 32-bit words,
 * built here bit by bit with Set, SetAxis and ToSignMag. The tests round-trip recorded and
 * synthetic ephemerides, check single words and bit fields against hand-worked values, and pin the
 * length and form rules.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "message/CZephEPHEM1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsSubframeEncoder.h"

namespace {

constexpr double kEphemPi = std::numbers::pi;
constexpr int kEphemNameLength = 9;  // "[EPHEM1B]"

// Exact power of two through ldexp, used both for scales and for expected values.
double Pow2(int exponent) { return std::ldexp(1.0, exponent); }

// ---------------------------------------------------------------------------------------------
// GPS

using GpsEphemeris = GpsEphemerisValues;

// The getter of each orbit and clock term.
struct TermGetter {
    // Each row pairs a term of GpsEphemerisValues with its getter, so the round-trip test can
    // check every term listed by GpsSubframeTerms without naming them.
    double GpsEphemeris::*value;
    double (CZephEPHEM1B::*get)() const;
};

const TermGetter kGetters[] = {
    {&GpsEphemeris::tgd, &CZephEPHEM1B::GetTGD},
    {&GpsEphemeris::toc, &CZephEPHEM1B::GetTOC},
    {&GpsEphemeris::af2, &CZephEPHEM1B::GetAF2},
    {&GpsEphemeris::af1, &CZephEPHEM1B::GetAF1},
    {&GpsEphemeris::af0, &CZephEPHEM1B::GetAF0},
    {&GpsEphemeris::crs, &CZephEPHEM1B::GetCRS},
    {&GpsEphemeris::deltaN, &CZephEPHEM1B::GetDeltaN},
    {&GpsEphemeris::m0, &CZephEPHEM1B::GetM0},
    {&GpsEphemeris::cuc, &CZephEPHEM1B::GetCUC},
    {&GpsEphemeris::e, &CZephEPHEM1B::GetE},
    {&GpsEphemeris::cus, &CZephEPHEM1B::GetCUS},
    {&GpsEphemeris::sqrtA, &CZephEPHEM1B::GetSQRTA},
    {&GpsEphemeris::toe, &CZephEPHEM1B::GetTOE},
    {&GpsEphemeris::cic, &CZephEPHEM1B::GetCIC},
    {&GpsEphemeris::omega0, &CZephEPHEM1B::GetOmega0},
    {&GpsEphemeris::cis, &CZephEPHEM1B::GetCIS},
    {&GpsEphemeris::i0, &CZephEPHEM1B::GetI0},
    {&GpsEphemeris::crc, &CZephEPHEM1B::GetCRC},
    {&GpsEphemeris::omega, &CZephEPHEM1B::GetArgPerigee},
    {&GpsEphemeris::omegaDot, &CZephEPHEM1B::GetOmegaDotE},
    {&GpsEphemeris::idot, &CZephEPHEM1B::GetIDOT},
};

// Linear search of kGetters. A nullptr result means a listed term has no getter, which the
// round-trip test turns into a failure.
double (CZephEPHEM1B::*GetterOf(double GpsEphemeris::*value))() const {
    for (const TermGetter& g : kGetters) {
        if (g.value == value) return g.get;
    }
    return nullptr;
}

// One LSB of the 32-bit semicircle angles such as M0 and Omega0, in radians: pi x 2^-31.
const double kSc31 = kEphemPi * Pow2(-31);

// Signs flipped against the recorded one and fields at the ends of their ranges: the most
// negative af0, M0 = -pi (the most negative S32), Crc = -1024 m, the largest Crs and toc.
const GpsEphemeris kSynthetic = {.prn = 32,
                                 .week = 2200,
                                 .l2Code = 2,
                                 .l2P = 1,
                                 .ura = 15,
                                 .health = 63,
                                 .iodc = 1023,
                                 .iode = 255,
                                 .fit = 1,
                                 .tgd = 5.9e-8,
                                 .toc = 604784.0,
                                 .af2 = -3.4e-15,
                                 .af1 = -3.6e-9,
                                 .af0 = -Pow2(-10),
                                 .crs = 1023.96875,
                                 .deltaN = -1.1e-8,
                                 .m0 = -kEphemPi,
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
                                 .idot = 2.9e-9};

// Encodes the ephemeris into subframe words, then into the byte string the frame carries.
std::string EncodeSubframes(const GpsEphemeris& eph) { return GpsSubframeBytes(EncodeGpsSubframes(eph)); }

// Form 1 frames need withType so that the type byte comes before the SVID. Other forms carry the
// SVID first.
std::string GpsFrame(const FrameHeader& header, uint8_t svid, const std::string& words,
                     bool withType = false) {
    PayloadBuilder payload;
    if (withType) payload.U8(CZephEPHEM1B::kTypeGps);
    payload.U8(svid).Bytes(words);
    return BuildFrame("[EPHEM1B]", header, payload.Build());
}

// Maps words 3 to 10 of subframes 1 to 3 onto indexes 0 to 23; for example, subframe 2 word 3 is
// index 8.
int WordIndex(int subframe, int word) { return (subframe - 1) * 8 + word - 3; }

// ---------------------------------------------------------------------------------------------
// GLONASS: strings 1-4 of three words each, fields placed by their bit positions.

struct EphemGlnString {
    uint32_t w[3] = {0, 0, 0};
};

// Replaces width bits starting at bit lo with the low bits of value. A width of 32 or more uses a
// full mask, because 1u << 32 is undefined.
void Set(uint32_t& word, int lo, int width, uint32_t value) {
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    word = (word & ~(mask << lo)) | ((value & mask) << lo);
}

// Sign and magnitude of value in units of scale.
struct SignMag {
    uint32_t magnitude;
    uint32_t sign;
};

// The magnitude is rounded to the nearest unit of scale. The sign bit is 1 only for negative
// values, so zero always encodes as positive.
SignMag ToSignMag(double value, double scale) {
    return {uint32_t(std::llround(std::fabs(value) / scale)), value < 0 ? 1u : 0u};
}

// Position (m), velocity (m/s), acceleration (m/s^2) of strings 1-3.
void SetAxis(EphemGlnString& s, double position, double velocity, double acceleration) {
    // Values are first converted to kilometres, then to units of 2^-11, 2^-20 and 2^-30. The
    // asserts stop magnitudes that would overflow 26, 23 or 4 bits.
    const SignMag p = ToSignMag(position / 1000.0, Pow2(-11));
    const SignMag v = ToSignMag(velocity / 1000.0, Pow2(-20));
    const SignMag a = ToSignMag(acceleration / 1000.0, Pow2(-30));
    ASSERT_LT(p.magnitude, 1u << 26);
    ASSERT_LT(v.magnitude, 1u << 23);
    ASSERT_LT(a.magnitude, 1u << 4);
    // The 26-bit position magnitude is split: its top 14 bits go to word 1 bits 0-13 and its low
    // 12 to word 2 bits 8-19, with the sign at word 1 bit 14. The 23-bit velocity puts its top 11
    // bits in word 0 bits 0-10 and its low 12 in word 1 bits 20-31.
    Set(s.w[1], 0, 14, p.magnitude >> 12);
    Set(s.w[2], 8, 12, p.magnitude);
    Set(s.w[1], 14, 1, p.sign);
    Set(s.w[0], 0, 11, v.magnitude >> 12);
    Set(s.w[1], 20, 12, v.magnitude);
    Set(s.w[0], 11, 1, v.sign);
    Set(s.w[1], 15, 4, a.magnitude);
    Set(s.w[1], 19, 1, a.sign);
}

std::string GlonassFrame(const FrameHeader& header, uint8_t slot, const std::array<EphemGlnString, 4>& strings) {
    PayloadBuilder payload;
    payload.U8(CZephEPHEM1B::kTypeGlonass).U8(slot);
    for (const EphemGlnString& s : strings) payload.U32(s.w[0]).U32(s.w[1]).U32(s.w[2]);
    return BuildFrame("[EPHEM1B]", header, payload.Build());
}

// Slot 3 of 2009-04-01 00:15 UTC, from the GLONASS navigation file of the test data
// (positions and their derivatives converted to metres).
struct GlonassValues {
    // The file gives km, km/s and km/s^2. Multiplying by 1e3 gives the metres the decoder reports.
    double px = 2562.11230469e3, vx = -0.189046859741e3, ax = -0.186264514923e-08 * 1e3;
    double py = -25304.8676758e3, vy = 0.253620147705e3, ay = -0.931322574616e-09 * 1e3;
    double pz = -1941.64404297e3, vz = -3.56233310700e3, az = 0.279396772385e-08 * 1e3;
    double tau = 0.342596322298e-04;  // the file stores -tau
    double gama = -0.272848410532e-11;
    double deltaTau = -2.793967723850e-09;
    int H = 5;
};

// Week 1525, time of week 260115000 ms, form 1; the record reports the week and the tow in
// seconds.
const FrameHeader kGlonassHeader{1525, 260115000, 1, 0};

// Every field is written at the bit position the decoder reads, so the recorded round-trip
// expectations follow from these calls. For example, tk comes from hours 3 (5 bits at 19), minutes
// 14 (6 bits at 13) and the 30-second bit at 12.
std::array<EphemGlnString, 4> EphemEncodeGlonass(const GlonassValues& g) {
    std::array<EphemGlnString, 4> s{};
    // String 1: P1 index 2 (45 min), tk = 3 h 14 min 30 s, H.
    Set(s[0].w[0], 24, 2, 2);
    Set(s[0].w[0], 19, 5, 3);
    Set(s[0].w[0], 13, 6, 14);
    Set(s[0].w[0], 12, 1, 1);
    // H, the frequency channel, is 5 bits at word 2 bit 20.
    Set(s[0].w[2], 20, 5, uint32_t(g.H));
    SetAxis(s[0], g.px, g.vx, g.ax);
    // String 2: Bn 0, P2 1, tb index 13.
    Set(s[1].w[0], 25, 3, 0);
    Set(s[1].w[0], 24, 1, 1);
    // tb index 13 decodes to 13 x 900 s and is also reported as IODE.
    Set(s[1].w[0], 17, 7, 13);
    SetAxis(s[1], g.py, g.vy, g.ay);
    // String 3: P3 1, gamma, P 3, ln 0.
    const SignMag gama = ToSignMag(g.gama, Pow2(-40));
    Set(s[2].w[0], 27, 1, 1);
    Set(s[2].w[0], 16, 10, gama.magnitude);
    Set(s[2].w[0], 26, 1, gama.sign);
    Set(s[2].w[0], 13, 2, 3);
    Set(s[2].w[0], 12, 1, 0);
    SetAxis(s[2], g.pz, g.vz, g.az);
    // String 4: tau, delta tau, En 17, P4 1, Ft index 3 (4 m), Nt 1187, M 1.
    const SignMag tau = ToSignMag(g.tau, Pow2(-30));
    const SignMag deltaTau = ToSignMag(g.deltaTau, Pow2(-30));
    Set(s[3].w[0], 6, 21, tau.magnitude);
    Set(s[3].w[0], 27, 1, tau.sign);
    Set(s[3].w[0], 1, 4, deltaTau.magnitude);
    Set(s[3].w[0], 5, 1, deltaTau.sign);
    // En (17) is split: its top bit goes to word 0 bit 0 and its low four bits to word 1 bits
    // 28-31.
    Set(s[3].w[0], 0, 1, 17 >> 4);
    Set(s[3].w[1], 28, 4, 17 & 0xF);
    Set(s[3].w[1], 13, 1, 1);
    Set(s[3].w[1], 9, 4, 3);
    // Nt 1187 is split: its top 6 bits (37) go to word 1 bits 0-5 and its low 5 bits (3) to word 2
    // bits 15-19.
    Set(s[3].w[1], 0, 6, 1187 >> 5);
    Set(s[3].w[2], 15, 5, 1187 & 0x1F);
    Set(s[3].w[2], 8, 2, 1);
    return s;
}

// Uses EXPECT_TRUE rather than ASSERT_TRUE because the helper returns a value. The slot is 3
// unless another is given.
GlnEphemerisRecord DecodeGlonass(const std::array<EphemGlnString, 4>& strings, uint8_t slot = 3) {
    const std::string frame = GlonassFrame(kGlonassHeader, slot, strings);
    CZephEPHEM1B eph;
    EXPECT_TRUE(eph.Decode(frame.data(), int(frame.size())));
    GlnEphemerisRecord record;
    eph.GetGLNEphemeris(&record);
    return record;
}

bool EphemDecodeFrame(CZephEPHEM1B& eph, const std::string& frame) {
    return eph.Decode(frame.data(), int(frame.size()));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// GPS

class EPHEM1BGpsRoundTrip : public ::testing::TestWithParam<GpsEphemeris> {};

// The header week is one past the ephemeris week, so the decoder must resolve the 10-bit broadcast
// week against it. Each term must come back within the scale of its field.
TEST_P(EPHEM1BGpsRoundTrip, EveryTermComesBackWithinOneLsb) {
    const GpsEphemeris& eph = GetParam();
    const uint16_t headerWeek = uint16_t(eph.week + 1);  // logged in the following week
    CZephEPHEM1B message;
    ASSERT_TRUE(
        EphemDecodeFrame(message, GpsFrame({headerWeek, 12000, 0, 3}, uint8_t(eph.prn), EncodeSubframes(eph))));

    EXPECT_EQ(message.GetValid(), 1);
    EXPECT_EQ(message.GetEphemerisType(), 0);
    EXPECT_EQ(message.GetSVID(), eph.prn);
    EXPECT_EQ(message.GetTxWeek(), eph.week);
    // The raw week is the broadcast 10-bit value, that is, the week modulo 1024.
    EXPECT_EQ(message.GetTxWeekRaw(), eph.week % 1024);
    EXPECT_EQ(message.GetL2Code(), eph.l2Code);
    EXPECT_EQ(message.GetL2PCode(), eph.l2P);
    EXPECT_EQ(message.GetURA(), eph.ura);
    EXPECT_EQ(message.GetHealth(), eph.health);
    EXPECT_EQ(message.GetIODC(), eph.iodc);
    EXPECT_EQ(message.GetIODE(), eph.iode);
    EXPECT_EQ(message.GetFitInterval(), eph.fit);
    for (const GpsSubframeTerm& term : GpsSubframeTerms()) {
        const auto get = GetterOf(term.value);
        ASSERT_NE(get, nullptr) << term.name;
        EXPECT_NEAR((message.*get)(), eph.*term.value, term.scale) << term.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Records, EPHEM1BGpsRoundTrip,
                         ::testing::Values(kBroadcastPrn1Of20050402, kSynthetic));

// Single words with known bit patterns, against values worked out by hand.
struct RawWordCase {
    const char* name;
    int subframe, word;
    uint32_t bits;
    double (CZephEPHEM1B::*get)() const;
    double expected;
};

class EPHEM1BRawWord : public ::testing::TestWithParam<RawWordCase> {};

// All other words are zero, so the expected value depends only on the one word set.
TEST_P(EPHEM1BRawWord, DecodesToTheExpectedValue) {
    const RawWordCase& c = GetParam();
    GpsSubframeWords words{};
    words[WordIndex(c.subframe, c.word)] = c.bits;
    CZephEPHEM1B message;
    ASSERT_TRUE(EphemDecodeFrame(message, GpsFrame({2300, 0, 0, 0}, 7, GpsSubframeBytes(words))));
    EXPECT_DOUBLE_EQ((message.*c.get)(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, EPHEM1BRawWord,
    ::testing::Values(
        RawWordCase{"Af0AllOnes", 1, 10, 0x3FFFFFu << 2, &CZephEPHEM1B::GetAF0, -Pow2(-31)},
        RawWordCase{"Af0Largest", 1, 10, (0x1FFFFFu << 2) | 3u, &CZephEPHEM1B::GetAF0,
                    (Pow2(21) - 1) * Pow2(-31)},
        RawWordCase{"IdotSignBit", 3, 10, 1u << 15, &CZephEPHEM1B::GetIDOT, -Pow2(13) * kEphemPi* Pow2(-43)},
        RawWordCase{"IdotIgnoresIode", 3, 10, 0xFF0004u, &CZephEPHEM1B::GetIDOT, kEphemPi* Pow2(-43)},
        RawWordCase{"OmegaDotSignBit", 3, 9, 0x800000u, &CZephEPHEM1B::GetOmegaDotE,
                    -Pow2(23) * kEphemPi* Pow2(-43)},
        RawWordCase{"TgdMinusOne", 1, 7, 0xFFFFFFu, &CZephEPHEM1B::GetTGD, -Pow2(-31)},
        RawWordCase{"Af2MinusOne", 1, 9, 0xFF0000u, &CZephEPHEM1B::GetAF2, -Pow2(-55)},
        RawWordCase{"Af1MinusOne", 1, 9, 0x00FFFFu, &CZephEPHEM1B::GetAF1, -Pow2(-43)},
        RawWordCase{"CrsMinusOne", 2, 3, 0x00FFFFu, &CZephEPHEM1B::GetCRS, -Pow2(-5)},
        RawWordCase{"TocLargest", 1, 8, 0xFFFFFFu, &CZephEPHEM1B::GetTOC, 65535.0 * 16},
        RawWordCase{"ToeIgnoresFitAndAodo", 2, 10, 0x0001FFu, &CZephEPHEM1B::GetTOE, 16.0},
        // Top byte alone: 0x80 in the top byte of an S32 is -2^31, of a U32 +2^31.
        RawWordCase{"M0HighByte", 2, 4, 0x000080u, &CZephEPHEM1B::GetM0, -kEphemPi},
        RawWordCase{"EHighByteUnsigned", 2, 6, 0x000080u, &CZephEPHEM1B::GetE, Pow2(31) * Pow2(-33)},
        RawWordCase{"SqrtAHighByteUnsigned", 2, 8, 0x0000FFu, &CZephEPHEM1B::GetSQRTA,
                    255.0 * Pow2(24) * Pow2(-19)},
        RawWordCase{"Omega0LowWord", 3, 4, 0xFFFFFFu, &CZephEPHEM1B::GetOmega0, (Pow2(24) - 1) * kSc31}),
    [](const auto& info) { return std::string(info.param.name); });

// The resolved week is the one congruent to week10 modulo 1024 that lies nearest the reference,
// and it is never negative. 1 against 2047 gives 2049 (2 away) rather than 1025; 1000 against 100
// gives 1000, because -24 is below week 0.
TEST(EPHEM1BWeek, ResolvesTenBitWeekAgainstAReference) {
    struct Case {
        int week10, reference, expected;
    };
    const Case cases[] = {
        {1, 2047, 2049},                                         // across the 2048 roll-over
        {1023, 1025, 1023},                                      // back across the 1024 roll-over
        {292, 1316, 1316},                                       // same week
        {292, 1317, 1316},                                       // a week later
        {1023, 2048, 2047}, {0, 2047, 2048}, {100, 3172, 3172},  // 3172 = 3 * 1024 + 100
        {1000, 100, 1000},                                       // never below week 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveGpsWeek10(c.week10, c.reference), c.expected)
            << c.week10 << " against " << c.reference;
    }
}

// A reference of 0 stands for no header week, and the result is placed in the era starting at week
// 2048: 152 gives 2200.
TEST(EPHEM1BWeek, WithoutAHeaderWeekTheCurrentEraIsAssumed) {
    EXPECT_EQ(ResolveGpsWeek10(0, 0), 2048);
    EXPECT_EQ(ResolveGpsWeek10(152, 0), 2200);
    EXPECT_EQ(ResolveGpsWeek10(1023, 0), 3071);
}

// week10 sits in subframe 1 word 3, bits 14-23. A header week of 0 gives the 2048 era, so 300
// becomes 2348.
TEST(EPHEM1BWeek, DecodeUsesTheFrameHeaderWeek) {
    struct Case {
        uint16_t headerWeek;
        int week10, expected;
    };
    const Case cases[] = {{2047, 1, 2049}, {1025, 1023, 1023}, {0, 300, 2348}};
    for (const Case& c : cases) {
        GpsSubframeWords words{};
        words[WordIndex(1, 3)] = uint32_t(c.week10) << 14;
        CZephEPHEM1B message;
        ASSERT_TRUE(EphemDecodeFrame(message, GpsFrame({c.headerWeek, 0, 0, 0}, 5, GpsSubframeBytes(words))));
        EXPECT_EQ(message.GetTxWeek(), c.expected) << "header week " << c.headerWeek;
        EXPECT_EQ(message.GetTxWeekRaw(), c.week10);
    }
}

// Form 0 has no type byte, so a first byte of 3, the type that GLONASS frames report, is read here
// as the SVID.
TEST(EPHEM1BForm, FormZeroIsGpsEvenWhenTheFirstByteIsThree) {
    CZephEPHEM1B message;
    const std::string words = EncodeSubframes(kBroadcastPrn1Of20050402);
    ASSERT_TRUE(EphemDecodeFrame(message, GpsFrame({1316, 0, 0, 0}, 3, words)));
    EXPECT_EQ(message.GetEphemerisType(), 0);
    EXPECT_EQ(message.GetSVID(), 3);
    EXPECT_EQ(message.GetValid(), 1);
    EXPECT_NEAR(message.GetAF0(), kBroadcastPrn1Of20050402.af0, Pow2(-31));
}

TEST(EPHEM1BForm, FormsOtherThanOneCarryGpsWithoutATypeByte) {
    const std::string words = EncodeSubframes(kBroadcastPrn1Of20050402);
    for (uint8_t form : {0, 2, 9, 15}) {
        CZephEPHEM1B message;
        ASSERT_TRUE(EphemDecodeFrame(message, GpsFrame({1316, 0, form, 0}, 1, words))) << int(form);
        EXPECT_NEAR(message.GetSQRTA(), kBroadcastPrn1Of20050402.sqrtA, Pow2(-19)) << int(form);
    }
}

// IODC 396 belongs to the recorded PRN 1 ephemeris. Reading it shows that the words were taken
// after the type and SVID bytes.
TEST(EPHEM1BForm, FormOneReadsTheTypeByteFirst) {
    CZephEPHEM1B message;
    ASSERT_TRUE(
        EphemDecodeFrame(message, GpsFrame({1316, 0, 1, 0}, 1, EncodeSubframes(kBroadcastPrn1Of20050402), true)));
    EXPECT_EQ(message.GetEphemerisType(), 0);
    EXPECT_EQ(message.GetSVID(), 1);
    EXPECT_EQ(message.GetIODC(), 396);
    EXPECT_NEAR(message.GetM0(), kBroadcastPrn1Of20050402.m0, kSc31);
}

// GetNavWords keeps the 24 words of the last accepted GPS decode.
TEST(EPHEM1BForm, KeepsTheSubframeWordsOfTheLastGpsEphemeris) {
    const GpsSubframeWords first = EncodeGpsSubframes(kBroadcastPrn1Of20050402);
    CZephEPHEM1B message;
    ASSERT_TRUE(EphemDecodeFrame(message, GpsFrame({1316, 0, 0, 0}, 1, GpsSubframeBytes(first))));
    for (int i = 0; i < CZephEPHEM1B::kNavWordCount; ++i)
        EXPECT_EQ(message.GetNavWords()[i], first[size_t(i)]) << i;

    // A GLONASS ephemeris and a truncated GPS one leave them alone.
    ASSERT_TRUE(EphemDecodeFrame(message, GlonassFrame(kGlonassHeader, 3, EphemEncodeGlonass(GlonassValues{}))));
    // 81 payload bytes after the name is one short of L = 82, so the GPS decode is refused and the
    // stored words stay.
    const std::string truncated = GpsFrame({1316, 0, 0, 0}, 2, EncodeSubframes(kSynthetic));
    EXPECT_FALSE(message.Decode(truncated.data(), kEphemNameLength + 81));
    for (int i = 0; i < CZephEPHEM1B::kNavWordCount; ++i)
        EXPECT_EQ(message.GetNavWords()[i], first[size_t(i)]) << i;
}

// Type 2 in form 1 is neither GPS nor GLONASS, so the decode fails. Week, tow and the type still
// change, while SVID, transmit week, validity and the terms keep their earlier GPS values.
TEST(EPHEM1BForm, UnknownTypeIsRefusedAndChangesOnlyHeaderAndType) {
    CZephEPHEM1B message;
    ASSERT_TRUE(
        EphemDecodeFrame(message, GpsFrame({1316, 1000, 0, 0}, 1, EncodeSubframes(kBroadcastPrn1Of20050402))));

    PayloadBuilder payload;
    payload.U8(2).U8(9).Bytes(EncodeSubframes(kSynthetic));
    EXPECT_FALSE(EphemDecodeFrame(message, BuildFrame("[EPHEM1B]", {1400, 2000, 1, 5}, payload.Build())));
    EXPECT_EQ(message.GetEphemerisType(), 2);
    EXPECT_EQ(message.GetWeek(), 1400);
    EXPECT_EQ(message.GetTowMs(), 2000u);
    EXPECT_EQ(message.GetSVID(), 1);
    EXPECT_EQ(message.GetTxWeek(), 1316);
    EXPECT_EQ(message.GetValid(), 1);
    EXPECT_NEAR(message.GetAF0(), kBroadcastPrn1Of20050402.af0, Pow2(-31));
}

// Length fields at and just below the smallest that holds a whole body.
TEST(EPHEM1BLength, ShortBodiesAreRefused) {
    std::string gpsBody(1, '\x01');
    gpsBody += EncodeSubframes(kBroadcastPrn1Of20050402);
    // The SVID byte plus 72 bytes of words: form 0 needs L = 9 + 73 = 82 and form 1 one more for
    // the type byte. GLONASS needs 9 + 1 + 1 + 48 = 59. Extra bytes (L = 90) are accepted.
    ASSERT_EQ(gpsBody.size(), 73u);
    std::string glonassBody;
    {
        PayloadBuilder payload;
        payload.U8(3);
        for (const EphemGlnString& s : EphemEncodeGlonass(GlonassValues{})) payload.U32(s.w[0]).U32(s.w[1]).U32(s.w[2]);
        glonassBody = payload.Build();
    }
    struct Case {
        const char* name;
        uint8_t form;
        std::string payload;
        bool expected;
    };
    const std::string gpsType(1, char(CZephEPHEM1B::kTypeGps));
    const std::string glnType(1, char(CZephEPHEM1B::kTypeGlonass));
    const Case cases[] = {
        {"GPS form 0, L = 82", 0, gpsBody, true},
        {"GPS form 0, L = 81", 0, gpsBody.substr(0, 72), false},
        {"GPS form 0, L = 90", 0, gpsBody + std::string(8, '\x55'), true},
        {"GPS form 0, no payload", 0, "", false},
        {"GPS form 1, L = 83", 1, gpsType + gpsBody, true},
        {"GPS form 1, L = 82", 1, gpsType + gpsBody.substr(0, 72), false},
        {"GPS form 1, type byte only", 1, gpsType, false},
        {"GLONASS, L = 59", 1, glnType + glonassBody, true},
        {"GLONASS, L = 58", 1, glnType + glonassBody.substr(0, 48), false},
        {"GLONASS, slot only", 1, glnType + glonassBody.substr(0, 1), false},
        {"form 1, no payload", 1, "", false},
    };
    for (const Case& c : cases) {
        const std::string frame = BuildFrame("[EPHEM1B]", {1316, 0, c.form, 0}, c.payload);
        CZephEPHEM1B message;
        EXPECT_EQ(EphemDecodeFrame(message, frame), c.expected) << c.name;
    }
}

// Decode checks L against the bytes given, so one byte short fails and leaves validity 0. The
// trailer after the payload may be left off.
TEST(EPHEM1BLength, LengthFieldLongerThanTheBytesGivenIsRefused) {
    const std::string frame = GpsFrame({1316, 0, 0, 0}, 1, EncodeSubframes(kBroadcastPrn1Of20050402));
    const int payloadEnd = kEphemNameLength + 82;
    CZephEPHEM1B message;
    EXPECT_FALSE(message.Decode(frame.data(), payloadEnd - 1));
    EXPECT_EQ(message.GetValid(), 0);
    EXPECT_TRUE(message.Decode(frame.data(), payloadEnd));  // the trailer is not needed
}

// ---------------------------------------------------------------------------------------------
// GLONASS

TEST(EPHEM1BGlonass, RecordedEphemerisRoundTrip) {
    // Tolerances are one unit of each field converted to metres: 2^-11 km for position, 2^-20 km/s
    // for velocity and 2^-30 km/s^2 for acceleration.
    const GlonassValues g;
    CZephEPHEM1B message;
    ASSERT_TRUE(EphemDecodeFrame(message, GlonassFrame(kGlonassHeader, 3, EphemEncodeGlonass(g))));
    EXPECT_EQ(message.GetEphemerisType(), 3);
    EXPECT_EQ(message.GetSVID(), 3);

    GlnEphemerisRecord r;
    message.GetGLNEphemeris(&r);
    EXPECT_EQ(r.recordPresent, 1);
    EXPECT_EQ(r.valid, 1);
    const double p = Pow2(-11) * 1000, v = Pow2(-20) * 1000, a = Pow2(-30) * 1000;
    EXPECT_NEAR(r.px, g.px, p);
    EXPECT_NEAR(r.py, g.py, p);
    EXPECT_NEAR(r.pz, g.pz, p);
    EXPECT_NEAR(r.vx, g.vx, v);
    EXPECT_NEAR(r.vy, g.vy, v);
    EXPECT_NEAR(r.vz, g.vz, v);
    EXPECT_NEAR(r.ax, g.ax, a);
    EXPECT_NEAR(r.ay, g.ay, a);
    EXPECT_NEAR(r.az, g.az, a);
    EXPECT_NEAR(r.tau, g.tau, Pow2(-30));
    EXPECT_NEAR(r.gama, g.gama, Pow2(-40));
    EXPECT_NEAR(r.delta_tau, g.deltaTau, Pow2(-30));
    EXPECT_EQ(r.H, 5);
    // P1 index 2 maps to 45 minutes through the table tested below. n is the slot byte; week and
    // tow come from the frame header, with tow in seconds.
    EXPECT_EQ(r.P1, 45);
    EXPECT_EQ(r.P2, 1);
    EXPECT_EQ(r.P3, 1);
    EXPECT_EQ(r.P4, 1);
    EXPECT_EQ(r.P, 3);
    EXPECT_EQ(r.ln, 0);
    EXPECT_EQ(r.Bn, 0);
    EXPECT_EQ(r.En, 17);
    EXPECT_EQ(r.tk, 3 * 3600 + 14 * 60 + 30);
    EXPECT_EQ(r.tb, 13 * 900);
    EXPECT_EQ(r.IODE, 13);
    EXPECT_FLOAT_EQ(r.Ft, 4.0f);
    EXPECT_EQ(r.Nt, 1187);
    EXPECT_EQ(r.M, 1);
    EXPECT_EQ(r.n, 3);
    EXPECT_EQ(r.week, 1525);
    EXPECT_DOUBLE_EQ(r.tow, 260115.0);
}

// Sign and magnitude: the same magnitude bits give opposite values with the sign bit set;
// two's complement would not.
TEST(EPHEM1BGlonass, SignMagnitudeFields) {
    // Each case names the string, the word, the magnitude's bit range and the sign bit. tau
    // 0x100001 sets both ends of its 21-bit magnitude.
    struct Case {
        const char* name;
        int string, word, magnitudeLo, magnitudeWidth, signBit;
        uint32_t magnitude;
        double GlnEphemerisRecord::*field;
        double scale;
    };
    const Case cases[] = {
        {"ax", 0, 1, 15, 4, 19, 0xF, &GlnEphemerisRecord::ax, Pow2(-30) * 1000},
        {"gama", 2, 0, 16, 10, 26, 0x3FF, &GlnEphemerisRecord::gama, Pow2(-40)},
        {"tau", 3, 0, 6, 21, 27, 0x100001, &GlnEphemerisRecord::tau, Pow2(-30)},
        {"delta_tau", 3, 0, 1, 4, 5, 0x9, &GlnEphemerisRecord::delta_tau, Pow2(-30)},
    };
    for (const Case& c : cases) {
        for (uint32_t sign : {0u, 1u}) {
            std::array<EphemGlnString, 4> s{};
            Set(s[c.string].w[c.word], c.magnitudeLo, c.magnitudeWidth, c.magnitude);
            Set(s[c.string].w[c.word], c.signBit, 1, sign);
            const GlnEphemerisRecord r = DecodeGlonass(s);
            const double expected = (sign ? -1.0 : 1.0) * double(c.magnitude) * c.scale;
            EXPECT_DOUBLE_EQ(r.*c.field, expected) << c.name << " sign " << sign;
        }
    }
}

TEST(EPHEM1BGlonass, SplitPositionAndVelocityMagnitudes) {
    // Largest magnitudes with the sign set, on the z axis (string 3).
    std::array<EphemGlnString, 4> s{};
    // Position high bits 0-13, sign bit 14 and velocity low bits 20-31 are set. With word 2 bits
    // 8-19, this is the largest 26-bit position magnitude.
    s[2].w[1] = 0x3FFFu | (1u << 14) | (0xFFFu << 20);
    s[2].w[2] = 0xFFFu << 8;
    // Velocity high bits 0-10 plus the velocity sign at bit 11 complete the largest negative
    // 23-bit velocity.
    s[2].w[0] = 0x7FFu | (1u << 11);
    const GlnEphemerisRecord r = DecodeGlonass(s);
    EXPECT_DOUBLE_EQ(r.pz, -(Pow2(26) - 1) * Pow2(-11) * 1000);
    EXPECT_DOUBLE_EQ(r.vz, -(Pow2(23) - 1) * Pow2(-20) * 1000);
    // Acceleration bits 15-19 are clear, so az is zero; string 1 is empty, so px is zero too.
    EXPECT_DOUBLE_EQ(r.az, 0.0);
    EXPECT_DOUBLE_EQ(r.px, 0.0);

    // Upper magnitude bits alone, positive, on the y axis (string 2).
    std::array<EphemGlnString, 4> t{};
    // The lowest bit of each upper part is worth 2^12 units of its field.
    t[1].w[1] = 1u;
    t[1].w[0] = 1u;
    const GlnEphemerisRecord q = DecodeGlonass(t);
    EXPECT_DOUBLE_EQ(q.py, Pow2(12) * Pow2(-11) * 1000);
    EXPECT_DOUBLE_EQ(q.vy, Pow2(12) * Pow2(-20) * 1000);
}

// H is read from word 2 bits 20-24. Raw 25, 26 and 31 come back minus 32 (26 gives -6), while 24
// and 13 stay as they are, so this is not plain 5-bit two's complement.
TEST(EPHEM1BGlonass, FrequencyChannel) {
    const std::pair<uint32_t, int> cases[] = {
        {0x01A00000u, -6}, {0x00D00000u, 13}, {0x01900000u, -7}, {0x01F00000u, -1}, {0x01800000u, 24}, {0, 0},
    };
    for (const auto& [w2, expected] : cases) {
        std::array<EphemGlnString, 4> s{};
        s[0].w[2] = w2;
        EXPECT_EQ(DecodeGlonass(s).H, expected) << std::hex << w2;
    }
}

// In these rows a record is valid only when Bn is below 4 and ln is 0. Bn 4 or 7, or ln 1, makes
// it invalid.
TEST(EPHEM1BGlonass, ValidityFromHealthAndLn) {
    struct Case {
        uint32_t bn, ln;
        int valid;
    };
    const Case cases[] = {{0, 0, 1}, {3, 0, 1}, {4, 0, 0}, {7, 0, 0}, {0, 1, 0}, {3, 1, 0}};
    for (const Case& c : cases) {
        std::array<EphemGlnString, 4> s{};
        Set(s[1].w[0], 25, 3, c.bn);
        Set(s[2].w[0], 12, 1, c.ln);
        const GlnEphemerisRecord r = DecodeGlonass(s);
        EXPECT_EQ(r.Bn, c.bn);
        EXPECT_EQ(r.ln, c.ln);
        EXPECT_EQ(r.valid, c.valid) << "Bn " << c.bn << " ln " << c.ln;
    }
}

// The Ft index in word 1 bits 9-12 selects an accuracy in metres from a 16-entry table. The P1
// index in word 0 bits 24-25 selects 0, 30, 45 or 60 minutes.
TEST(EPHEM1BGlonass, LookupTables) {
    const float ft[16] = {1, 2, 2.5f, 4, 5, 7, 10, 12, 14, 16, 32, 64, 128, 256, 512, 516};
    for (uint32_t i = 0; i < 16; ++i) {
        std::array<EphemGlnString, 4> s{};
        Set(s[3].w[1], 9, 4, i);
        EXPECT_FLOAT_EQ(DecodeGlonass(s).Ft, ft[i]) << "Ft index " << i;
    }
    const uint8_t p1[4] = {0, 30, 45, 60};
    for (uint32_t i = 0; i < 4; ++i) {
        std::array<EphemGlnString, 4> s{};
        Set(s[0].w[0], 24, 2, i);
        EXPECT_EQ(DecodeGlonass(s).P1, p1[i]) << "P1 index " << i;
    }
}

// A GLONASS decode replaces the SVID and type but leaves the GPS terms and IODC of the earlier
// frame.
TEST(EPHEM1BGlonass, GpsTermsAreLeftAlone) {
    CZephEPHEM1B message;
    ASSERT_TRUE(
        EphemDecodeFrame(message, GpsFrame({1316, 0, 0, 0}, 1, EncodeSubframes(kBroadcastPrn1Of20050402))));
    ASSERT_TRUE(EphemDecodeFrame(message, GlonassFrame(kGlonassHeader, 21, EphemEncodeGlonass(GlonassValues{}))));
    EXPECT_EQ(message.GetSVID(), 21);
    EXPECT_EQ(message.GetEphemerisType(), 3);
    EXPECT_NEAR(message.GetSQRTA(), kBroadcastPrn1Of20050402.sqrtA, Pow2(-19));
    EXPECT_EQ(message.GetIODC(), 396);
}

// ---------------------------------------------------------------------------------------------
// Damaged frames: truncations fail until the payload is whole; no copy is read out of bounds
// (the sanitizer build checks that).

TEST(EPHEM1BDamage, TruncatedAndMutatedFramesStayInBounds) {
    // A GPS form 0 frame, a GPS form 1 frame with its type byte, and a GLONASS frame.
    const std::vector<std::string> fixtures = {
        GpsFrame({1316, 525600000, 0, 3}, 1, EncodeSubframes(kBroadcastPrn1Of20050402)),
        GpsFrame({2201, 1000, 1, 3}, 32, EncodeSubframes(kSynthetic), true),
        GlonassFrame(kGlonassHeader, 3, EphemEncodeGlonass(GlonassValues{})),
    };
    for (const std::string& fixture : fixtures) {
        const int full = int(fixture.size());
        // The trailer follows the payload, so a truncated copy should decode exactly when it still
        // holds the whole payload.
        const int payloadEnd = full - kFrameTrailerSize;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephEPHEM1B message;
            const bool decoded = message.Decode(data, length);
            if (length < full) {
                EXPECT_EQ(decoded, length >= payloadEnd) << "truncated to " << length;
            }
            if (!decoded) {
                // A refused decode on a fresh object reports the ephemeris as invalid.
                EXPECT_EQ(message.GetValid(), 0);
            }
        });
    }
}
