/*
 * Tests the ALM1B almanac decoder by building frames byte by byte and reading back what CZephALM1B
 * reports. The helpers in the anonymous namespace pack bit fields into 32-bit words, wrap a
 * payload in an "[ALM1B]" frame and encode GPS, SBAS and GLONASS bodies. The frame's length field
 * picks the body layout. The tests then check the decoded GPS pages, the ionosphere and UTC terms,
 * SBAS records and GLONASS slots, along with what a refused or damaged frame leaves behind. Each
 * CZephALM1B is built on a GlonassChannelTable that it changes in place, so the tests read channel
 * changes straight from that table.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "message/CZephALM1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsAlmanacPayload.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Earth's rotation rate in rad/s. The expected right-ascension rate and the reference right
// ascension both subtract it.
constexpr double kOmegaE = 7.2921151467e-5;

// Sets bits lo..hi of word to value.
uint32_t Put(uint32_t word, int lo, int hi, uint32_t value) {
    // The width is hi - lo + 1. A width of 32 takes the all-ones mask, because shifting 1u by 32
    // is undefined. For lo 20 and hi 24 the width is 5, so the mask is 0x1F << 20.
    const uint32_t mask = ((hi - lo + 1) >= 32 ? 0xFFFFFFFFu : ((1u << (hi - lo + 1)) - 1u)) << lo;
    // Bits of value above the width are dropped by the mask and the rest of word is kept, so calls
    // can nest to fill several fields of one word.
    return (word & ~mask) | ((value << lo) & mask);
}

// Receiver week 2201 and 345600000 ms. The GPS tests read these back as the almanac's received
// week and milliseconds, and the refused-frame test replaces them.
const FrameHeader kHeader{2201, 345600000, 0, 3};

std::string Alm(const std::string& payload, FrameHeader header = kHeader) {
    // The frame builder adds the header and trailer, so Decode sees a whole frame, not just the
    // payload.
    return BuildFrame("[ALM1B]", header, payload);
}

// One leading type byte, for example 0 for GPS, 2 for SBAS or 3 for GLONASS.
std::string Typed(uint8_t type, const std::string& body) { return std::string(1, char(type)) + body; }

bool DecodeFrame(CZephALM1B& m, const std::string& frame) {
    // Decode is given the whole frame with its header and trailer.
    return m.Decode(frame.data(), int(frame.size()));
}

// An SBAS body of entries; each entry given raw.
struct SbasEntry {
    // Defaults give PRN 120 and zero for every term. Signed fields are cast to unsigned when
    // encoded, so negative values go out in two's complement.
    uint8_t prn = 120, health = 0;
    int32_t x = 0, y = 0, z = 0;
    int16_t xr = 0, yr = 0, zr = 0;
    uint16_t t0 = 0;
};

std::string EncodeSbas(const std::vector<SbasEntry>& entries) {
    PayloadBuilder p;
    // A count byte, then 22 bytes per entry: 2 one-byte fields, 3 four-byte positions and 4
    // two-byte fields. The count is not checked against the entries, which lets a test write a
    // count the body cannot hold.
    p.U8(uint32_t(entries.size()));
    for (const SbasEntry& e : entries) {
        p.U8(e.prn).U8(e.health).U32(uint32_t(e.x)).U32(uint32_t(e.y)).U32(uint32_t(e.z));
        p.U16(uint16_t(e.xr)).U16(uint16_t(e.yr)).U16(uint16_t(e.zr)).U16(e.t0);
    }
    return p.Build();
}

// Pads a type-2 payload so the length field 9 + payload is a multiple of 11.
std::string PadToEleven(std::string payload) {
    while ((9 + payload.size()) % 11 != 0) payload.push_back('\0');
    // For example, a typed GLONASS body is 1 + 576 = 577 bytes and 9 + 577 = 586, so 8 zero bytes
    // bring the length to 594 = 11 * 54.
    return payload;
}

struct GlnString {
    // One GLONASS almanac string as three 32-bit words, written in that order.
    uint32_t w0 = 0, w1 = 0, w2 = 0;
};

// One slot's two strings with the given slot number and channel field (5 bits).
struct GlnSlot {
    GlnString first, second;
};

GlnSlot SlotStrings(uint32_t n, uint32_t channelField, uint32_t c = 1) {
    GlnSlot s;
    // Slot number n goes in bits 20-24 and c in bit 27 of the first string's first word. The 5-bit
    // channel field goes in bits 9-13 of the second string's last word. Every other word stays
    // zero.
    s.first.w0 = Put(Put(0, 20, 24, n), 27, 27, c);
    s.second.w2 = Put(0, 9, 13, channelField);
    return s;
}

std::string EncodeGlonass(const std::vector<GlnSlot>& slots, const std::string& prefix = {}) {
    PayloadBuilder p;
    p.Bytes(prefix);
    // Always 24 slot records of 6 words, 576 bytes in all. Slots past the given ones are zero, and
    // the prefix (a day number or a time record) comes first.
    for (int i = 0; i < 24; ++i) {
        const GlnSlot s = i < int(slots.size()) ? slots[i] : GlnSlot{};
        p.U32(s.first.w0).U32(s.first.w1).U32(s.first.w2).U32(s.second.w0).U32(s.second.w1).U32(s.second.w2);
    }
    return p.Build();
}

std::string TimeRecord(const GlnString& x, const GlnString& y) {
    PayloadBuilder p;
    // The 24-byte time record: two strings of three words each.
    p.U32(x.w0).U32(x.w1).U32(x.w2).U32(y.w0).U32(y.w1).U32(y.w2);
    return p.Build();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Layout chosen by the length field.

TEST(ALM1BLayout, LengthSelectsBodyAndType) {
    // The accepted lengths are 9 plus the payload size. GPS is 853 bytes, so 862, or 863 behind a
    // type byte. GLONASS is 1 + 2 + 576 = 579, giving 588 with a day number, or 1 + 24 + 576 =
    // 601, giving 610 with a time record. Any multiple of 11 is also accepted, and its type byte
    // then chooses the body.
    GlonassChannelTable table;
    const std::string gps = GpsAlmanacPayload(GpsAlmanacBody{});
    const std::string gln = EncodeGlonass({});
    const std::string sbas = EncodeSbas(std::vector<SbasEntry>(19));  // 1 + 19 * 22: L = 429 = 11 * 39
    struct Case {
        const char* what;
        std::string payload;
        int length;
        bool decoded;
        uint8_t type;
    };
    const std::vector<Case> cases = {
        {"862 GPS without type", gps, 862, true, 0},
        {"863 GPS behind type 0", Typed(0, gps), 863, true, 0},
        {"588 GLONASS with day number", Typed(3, std::string("\x05\x00", 2) + gln), 588, true, 3},
        {"610 GLONASS with time record", Typed(3, std::string(24, '\0') + gln), 610, true, 3},
        {"multiple of 11, SBAS", Typed(2, sbas), 429, true, 2},
        {"multiple of 11, GLONASS", PadToEleven(Typed(3, gln)), 594, true, 3},
        {"864 refused", Typed(0, gps + std::string(1, '\0')), 864, false, 0},
        {"861 refused", gps.substr(0, 852), 861, false, 0},
        {"863 with type 1 refused", Typed(1, gps), 863, false, 0},
        {"863 with type 4 refused", Typed(4, gps), 863, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string frame = Alm(c.payload);
        CZephALM1B m(table);
        ASSERT_EQ(DecodeFrame(m, frame), c.decoded);
        EXPECT_EQ(m.GetLength(), c.length);
        EXPECT_EQ(m.GetAlmanacType(), c.type);
        // Ionosphere terms count as valid only after a decoded GPS body, that is, type 0.
        EXPECT_EQ(m.GetIonoValid(), c.decoded && c.type == 0 ? 1u : 0u);
    }
}

// The same GPS payload decoded bare (862) and behind type byte 0 (863) must give identical
// results.
TEST(ALM1BLayout, GpsBodyIsTheSameWithAndWithoutTypeByte) {
    GpsAlmanacBody body;
    GpsAlmanacPage page;
    page.svId = 9;
    page.e = 0x1234;
    SetGpsAlmanacPage(body, 9, page);
    const std::string payload = GpsAlmanacPayload(body);
    GlonassChannelTable table;
    CZephALM1B plain(table), typed(table);
    ASSERT_TRUE(DecodeFrame(plain, Alm(payload)));
    ASSERT_TRUE(DecodeFrame(typed, Alm(Typed(0, payload))));
    for (const CZephALM1B* m : {&plain, &typed}) {
        EXPECT_EQ(m->GetGpsAlmRcvdWeek(), 2201);
        EXPECT_EQ(m->GetGpsAlmRcvdMsecs(), 345600000u);
        // Week 0x3FE, toa 61440 and PRN 7 come from the payload's defaults, not from the page that
        // was set.
        EXPECT_EQ(m->GetGpsAlmWeek(), 0x3FE);
        EXPECT_EQ(m->GetGpsAlmToa(), 61440u);
        EXPECT_EQ(m->GetGpsAlmPrn(), 7);
        EXPECT_TRUE(m->HasAlmanac(9));
        // Eccentricity is scaled by 2^-21.
        EXPECT_DOUBLE_EQ(m->GetE(9), 0x1234 / 2097152.0);
        // Page word indices are zero-based, so PRN 9 is page 8. Its word 3 holds data ID 1 in bit
        // 22, the SV ID in bits 16-21 and e in the low 16 bits.
        EXPECT_EQ(m->GetGpsPageWord(8, 3), (1u << 22) | (9u << 16) | 0x1234u);
    }
}

TEST(ALM1BLayout, BodyShorterThanItsTypeNeedsIsRefused) {
    GlonassChannelTable table;
    struct Case {
        const char* what;
        std::string payload;
    };
    // Each body is too short for its type. The GPS body pads to 517, leaving 507 bytes of the 853.
    // The GLONASS length 550 is already a multiple of 11 but holds 540 of the 576 slot bytes. The
    // SBAS count of 3 needs 67 bytes where only 23 are given.
    const std::vector<Case> cases = {
        {"GPS body in an 11-multiple too short", PadToEleven(Typed(0, std::string(500, '\0')))},
        {"GLONASS 24 slots do not fit", PadToEleven(Typed(3, std::string(540, '\0')))},
        {"GLONASS 588 body type 0", Typed(0, std::string(2 + 576, '\0'))},
        {"SBAS count 3 in 23 bytes", PadToEleven(Typed(2, EncodeSbas({SbasEntry{}}).replace(0, 1, "\x03")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CZephALM1B m(table);
        EXPECT_FALSE(DecodeFrame(m, Alm(c.payload)));
        SbasAlmanacRecord sbas;
        EXPECT_FALSE(m.GetSBASAlmanac(&sbas, 0));
        EXPECT_EQ(m.GetIonoValid(), 0u);
    }
    // A refused GLONASS body must not touch the shared channel table.
    EXPECT_EQ(table.GetSlotChannels(), GlonassChannelTable().GetSlotChannels());
}

TEST(ALM1BLayout, RefusedFrameChangesOnlyHeaderFields) {
    GlonassChannelTable table;
    GpsAlmanacBody body;
    GpsAlmanacPage page;
    page.svId = 3;
    SetGpsAlmanacPage(body, 3, page);
    CZephALM1B m(table);
    ASSERT_TRUE(DecodeFrame(m, Alm(GpsAlmanacPayload(body))));

    // Type 5 with length 863 is refused, but the header of this new frame is still read.
    const std::string refused =
        Alm(Typed(5, GpsAlmanacPayload(GpsAlmanacBody{})), FrameHeader{2300, 7000, 2, 1});
    EXPECT_FALSE(DecodeFrame(m, refused));
    // Week and time of week come from the refused frame. The type and the earlier GPS almanac stay
    // as the last good decode left them.
    EXPECT_EQ(m.GetWeek(), 2300);
    EXPECT_EQ(m.GetTowMs(), 7000u);
    EXPECT_EQ(m.GetAlmanacType(), 0);
    EXPECT_TRUE(m.HasAlmanac(3));
    EXPECT_EQ(m.GetGpsAlmWeek(), 0x3FE);

    // A GLONASS frame cut inside its slots neither stores slots nor moves channels.
    std::string glonass = Alm(Typed(3, std::string("\x09\x00", 2) + EncodeGlonass({SlotStrings(1, 3)})));
    // Removes 31 bytes from the end, so the frame stops inside the slot data.
    glonass.resize(glonass.size() - 7 - 24);
    EXPECT_FALSE(DecodeFrame(m, glonass));
    EXPECT_EQ(m.GetAlmanacType(), 0);
    // Slot 1's channel field of 3 was never applied, so the table keeps its default.
    EXPECT_EQ(table.GetSlotChannel(1), GlonassChannelTable::DefaultSlotChannel(1));
    GlnAlmanacRecord slot;
    // A slot lookup in range still succeeds, but returns the zero record that no GLONASS decode
    // has filled.
    ASSERT_TRUE(m.GetGLNAlmanac(&slot, 1));
    EXPECT_EQ(slot.n, 0);
}

// ---------------------------------------------------------------------------------------------
// GPS almanac pages.

TEST(ALM1BGps, PageTermsAndDerivedValues) {
    // Raw page terms chosen so each scale factor is visible: deltaI is scaled by pi/2^19 and added
    // to 0.3 pi, omegaDot is scaled by pi/2^38, omega0, argP and M0 by pi/2^23, af0 by 2^-20 and
    // af1 by 2^-38.
    GpsAlmanacBody body;
    GpsAlmanacPage a;
    a.svId = 17;
    a.e = 0x2000;         // 8192 x 2^-21
    a.deltaI = 0xFF00;    // -256
    a.omegaDot = 0xFD00;  // -768
    a.health = 0x00;
    a.sqrtA = 10553344;   // 5153.0 x 2048
    a.omega0 = 0xC00000;  // -4194304
    a.argP = 0x200000;    // 2097152
    a.m0 = 0xFFFFFF;      // -1
    a.af0 = 0x7FF;        // -1 (11 bits)
    a.af1 = 0x3FF;        // 1023
    SetGpsAlmanacPage(body, 17, a);
    GlonassChannelTable table;
    CZephALM1B m(table);
    ASSERT_TRUE(DecodeFrame(m, Alm(GpsAlmanacPayload(body))));

    ASSERT_TRUE(m.HasAlmanac(17));
    EXPECT_EQ(m.GetTOA(17), 61440);
    EXPECT_EQ(m.GetWeekNum(17), 0x3FE);
    EXPECT_EQ(m.GetHealth(17), 0);
    const double e = 8192.0 / 2097152.0;
    const double i0 = -256.0 * kPi / 524288.0 + 0.3 * kPi;
    const double omegaDot = -768.0 * kPi / std::ldexp(1.0, 38);
    const double omega0 = -4194304.0 * kPi / 8388608.0;  // -pi/2
    EXPECT_DOUBLE_EQ(m.GetE(17), e);
    EXPECT_DOUBLE_EQ(m.GetI0(17), i0);
    EXPECT_DOUBLE_EQ(m.GetAlmOmegaDot(17), omegaDot);
    // GetOmegaDot is the almanac rate minus Earth's rotation, while GetAlmOmegaDot is the raw
    // rate.
    EXPECT_DOUBLE_EQ(m.GetOmegaDot(17), omegaDot - kOmegaE);
    EXPECT_DOUBLE_EQ(m.GetAlmSqrt(17), 5153.0);
    EXPECT_DOUBLE_EQ(m.GetAlmOmega0(17), -kPi / 2);
    EXPECT_DOUBLE_EQ(m.GetArgPerigee(17), kPi / 4);
    EXPECT_DOUBLE_EQ(m.GetM0(17), -kPi / 8388608.0);
    EXPECT_DOUBLE_EQ(m.GetAF0(17), -1.0 / 1048576.0);
    EXPECT_DOUBLE_EQ(m.GetAF1(17), 1023.0 / std::ldexp(1.0, 38));

    const double A = 5153.0 * 5153.0;
    EXPECT_DOUBLE_EQ(m.GetA(17), A);
    EXPECT_NEAR(m.GetN(17), 1.4591e-4, 1e-8);  // mean motion of a 26,553 km orbit
    // Mean motion is sqrt(mu / A^3) with mu = 3.986005e14 and A = sqrtA squared.
    EXPECT_DOUBLE_EQ(m.GetN(17), std::sqrt(3.986005e14 / (A * A * A)));
    EXPECT_DOUBLE_EQ(m.GetESquared(17), e * e);
    // GetOneMinE2 returns the square root of 1 - e^2, not 1 - e^2 itself.
    EXPECT_DOUBLE_EQ(m.GetOneMinE2(17), std::sqrt(1 - e * e));
    // The reference right ascension is omega0 moved back by Earth's rotation over the toa of 61440
    // s.
    EXPECT_DOUBLE_EQ(m.GetOmega0Ref(17), omega0 - 61440 * kOmegaE);
    EXPECT_NEAR(m.GetSinArgP(17), std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(m.GetCosArgP(17), std::sqrt(0.5), 1e-15);
    EXPECT_DOUBLE_EQ(m.GetSinI0(17), std::sin(i0));
    EXPECT_DOUBLE_EQ(m.GetCosI0(17), std::cos(i0));
    EXPECT_FALSE(m.HasAlmanac(16));
    // A PRN without an almanac reports 0 rather than stale values.
    EXPECT_EQ(m.GetTOA(16), 0);
}

TEST(ALM1BGps, PagesWithoutUsableAlmanacAreEmpty) {
    struct Case {
        const char* what;
        uint32_t svId, toa, sqrtA;
        bool present;
    };
    // A page counts as present only if its SV ID is non-zero, its toa field matches the body's
    // (15, giving 15 * 4096 = 61440 s), and sqrtA, in units of 2^-11, lies in 5000..5300
    // inclusive. For example, 10239795 / 2048 is about 4999.9, just below that range.
    const Case cases[] = {
        {"usable", 5, 15, 5153u * 2048u, true},
        {"SV ID 0", 0, 15, 5153u * 2048u, false},
        {"toa differs from header", 5, 16, 5153u * 2048u, false},
        {"sqrtA 4999.9", 5, 15, 10239795u, false},
        {"sqrtA 5000", 5, 15, 5000u * 2048u, true},
        {"sqrtA 5300", 5, 15, 5300u * 2048u, true},
        {"sqrtA above 5300", 5, 15, 5300u * 2048u + 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GpsAlmanacBody body;
        GpsAlmanacPage a;
        a.svId = c.svId;
        a.toa = c.toa;
        a.sqrtA = c.sqrtA;
        a.e = 0x100;
        SetGpsAlmanacPage(body, 5, a);
        GlonassChannelTable table;
        CZephALM1B m(table);
        ASSERT_TRUE(DecodeFrame(m, Alm(GpsAlmanacPayload(body))));
        EXPECT_EQ(m.HasAlmanac(5), c.present);
        // A page that is not present has its terms left at zero, so even its non-zero e reads as
        // 0.
        EXPECT_EQ(m.GetE(5) != 0.0, c.present);
        EXPECT_EQ(m.GetTOA(5) == 61440, c.present);
    }
}

TEST(ALM1BGps, PrnOutsideOneToThirtyTwoGivesZero) {
    GpsAlmanacBody body;
    GpsAlmanacPage a;
    a.svId = 1;
    a.e = 0x100;
    a.health = 0x3F;
    SetGpsAlmanacPage(body, 1, a);
    SetGpsAlmanacPage(body, 32, a);
    // Every bit of these health and anti-spoofing words is set, so a bad PRN index reaching them
    // would read non-zero.
    body.pages[32][1] = 0xFFFFFF;  // health of PRN 1-4
    body.pages[34][0] = 0xFFFFFF;  // anti-spoofing of PRN 1-4
    GlonassChannelTable table;
    CZephALM1B m(table);
    ASSERT_TRUE(DecodeFrame(m, Alm(GpsAlmanacPayload(body))));
    ASSERT_TRUE(m.HasAlmanac(1));
    ASSERT_TRUE(m.HasAlmanac(32));
    // Zero, negative and too-large PRNs must all give zero, never an out-of-range read.
    for (int prn : {0, 33, -1, 255}) {
        SCOPED_TRACE(prn);
        EXPECT_FALSE(m.HasAlmanac(prn));
        EXPECT_EQ(m.GetSVHealth(prn), 0);
        EXPECT_EQ(m.GetGPSAntiSpoof(prn), 0);
        EXPECT_EQ(m.GetHealth(prn), 0);
        EXPECT_EQ(m.GetWeekNum(prn), 0);
        EXPECT_EQ(m.GetTOA(prn), 0);
        EXPECT_EQ(m.GetE(prn), 0.0);
        EXPECT_EQ(m.GetA(prn), 0.0);
        EXPECT_EQ(m.GetOneMinE2(prn), 0.0);
    }
}

TEST(ALM1BGps, AlmanacHealthCodes) {
    // Each 8-bit almanac health code mapped to 0 or 1. It is checked through both the static
    // mapping and a decoded page, so decoding must use the same mapping.
    const std::vector<std::pair<uint8_t, uint16_t>> cases = {
        {0x00, 0}, {0x19, 0}, {0x01, 0}, {0x04, 0}, {0x07, 0}, {0x0A, 0}, {0x0D, 0}, {0x0E, 0},
        {0x0F, 0}, {0x10, 0}, {0x12, 0}, {0x13, 0}, {0x16, 0}, {0x02, 1}, {0x20, 1}, {0x03, 1},
        {0x11, 1}, {0x1F, 1}, {0x40, 1}, {0x80, 1}, {0xA0, 1}, {0x39, 1},
    };
    for (const auto& [health8, expected] : cases) {
        SCOPED_TRACE(int(health8));
        EXPECT_EQ(CZephALM1B::AlmanacHealth(health8), expected);
        GpsAlmanacBody body;
        GpsAlmanacPage a;
        a.svId = 2;
        a.health = health8;
        SetGpsAlmanacPage(body, 2, a);
        GlonassChannelTable table;
        CZephALM1B m(table);
        ASSERT_TRUE(DecodeFrame(m, Alm(GpsAlmanacPayload(body))));
        EXPECT_EQ(m.GetHealth(2), expected);
    }
}

TEST(ALM1BGps, IonosphereAndUtcTerms) {
    GpsAlmanacBody body;
    body.almWeek = 0x3FE;
    // Page index 33 is the SV ID 56 page that holds the ionosphere and UTC terms. Each byte below
    // is a signed field.
    uint32_t* w = body.pages[33];
    w[0] = (1u << 22) | (56u << 16) | (0x11u << 8) | 0xF3u;  // SV ID 56, alpha0 17, alpha1 -13
    w[1] = (0xFEu << 16) | (0x02u << 8) | 0x80u;             // alpha2 -2, alpha3 2, beta0 -128
    w[2] = (0x7Fu << 16) | (0xFFu << 8) | 0x03u;             // beta1 127, beta2 -1, beta3 3
    w[3] = 0xFFFFFE;                                         // A1 = -2 x 2^-50
    w[4] = 0xFFFFFF;                                         // A0 high 24 bits
    w[5] = (0xF0u << 16) | (0x90u << 8) | 0x05u;             // A0 low 8 bits, tot 0x90, WNt 0x05
    w[6] = (18u << 16) | (0x02u << 8) | 0x07u;               // dtLS 18, WNLSF 0x02, DN 7
    w[7] = (19u << 16);                                      // dtLSF 19
    GlonassChannelTable table;
    CZephALM1B m(table);
    ASSERT_TRUE(DecodeFrame(m, Alm(GpsAlmanacPayload(body))));
    EXPECT_EQ(m.GetIonoValid(), 1u);
    EXPECT_DOUBLE_EQ(m.GetIonoAlpha0(), 17 * std::ldexp(1.0, -30));
    EXPECT_DOUBLE_EQ(m.GetIonoAlpha1(), -13 * std::ldexp(1.0, -27));
    EXPECT_DOUBLE_EQ(m.GetIonoAlpha2(), -2 * std::ldexp(1.0, -24));
    EXPECT_DOUBLE_EQ(m.GetIonoAlpha3(), 2 * std::ldexp(1.0, -24));
    // The beta terms are scaled by 2^11, 2^14, 2^16 and 2^16, while the alpha terms are scaled by
    // 2^-30, 2^-27, 2^-24 and 2^-24.
    EXPECT_DOUBLE_EQ(m.GetIonoBeta0(), -128 * 2048.0);
    EXPECT_DOUBLE_EQ(m.GetIonoBeta1(), 127 * 16384.0);
    EXPECT_DOUBLE_EQ(m.GetIonoBeta2(), -65536.0);
    EXPECT_DOUBLE_EQ(m.GetIonoBeta3(), 3 * 65536.0);
    EXPECT_DOUBLE_EQ(m.GetUTCA1(), -2 * std::ldexp(1.0, -50));
    // A0 joins the 24 high bits with the 8 low bits into 0xFFFFFFF0, which is -16 as a signed
    // 32-bit value.
    EXPECT_DOUBLE_EQ(m.GetUTCA0(), -16 * std::ldexp(1.0, -30));  // 0xFFFFFFF0
    EXPECT_EQ(m.GetUTCRefTime(), 0x90 * 4096);
    // The 8-bit WNt 0x05 is widened against almanac week 0x3FE to 0x405, and WNLSF 0x02 becomes
    // 0x402.
    EXPECT_EQ(m.GetUTCRefWeek(), 0x405);
    EXPECT_EQ(m.GetUTCLeapSecRefWeek(), 0x402);
    EXPECT_EQ(m.GetUTCLeapTimeDelta(), 18);
    EXPECT_EQ(m.GetUTCLeapSecRefDay(), 7);
    EXPECT_EQ(m.GetUTCLeapSeconds(), 19);
}

TEST(ALM1BGps, EightBitWeekWidening) {
    struct Case {
        int week8, almanacWeek, expected;
    };
    // The full week takes the given low byte and lies nearest the almanac week, never below zero.
    // 0x8F against 0x410 gives 0x48F, 127 ahead. For 0x90 both 0x390 and 0x490 are 128 away and
    // the earlier one wins. For 0xF0 against 0x010 the only non-negative choice is 0x0F0.
    const Case cases[] = {
        {0x05, 0x3FE, 0x405}, {0xFE, 0x402, 0x3FE}, {0x10, 0x410, 0x410}, {0x8F, 0x410, 0x48F},
        {0x90, 0x410, 0x390}, {0xF0, 0x010, 0x0F0}, {0x00, 0x000, 0x000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.week8);
        EXPECT_EQ(CZephALM1B::WidenWeek8(c.week8, c.almanacWeek), c.expected);
        GpsAlmanacBody body;
        body.almWeek = uint16_t(c.almanacWeek);
        // WNt is the low byte of word 5 and WNLSF is bits 8-15 of word 6, so one week byte drives
        // both widened weeks.
        body.pages[33][5] = uint32_t(c.week8);
        body.pages[33][6] = uint32_t(c.week8) << 8;
        GlonassChannelTable table;
        CZephALM1B m(table);
        ASSERT_TRUE(DecodeFrame(m, Alm(GpsAlmanacPayload(body))));
        EXPECT_EQ(m.GetUTCRefWeek(), c.expected);
        EXPECT_EQ(m.GetUTCLeapSecRefWeek(), c.expected);
    }
}

TEST(ALM1BGps, HealthAndAntiSpoofingBits) {
    GpsAlmanacBody body;
    uint32_t* hp = body.pages[32];
    // Page 32 words 4-9 hold four 6-bit health fields each, with the first PRN in the highest
    // field. Only words 4 and 9 are set, so PRNs 5-20 read zero.
    hp[1] = (1u << 18) | (2u << 12) | (3u << 6) | 4u;      // word 4: PRN 1-4
    hp[6] = (21u << 18) | (22u << 12) | (23u << 6) | 24u;  // word 9: PRN 21-24
    uint32_t* as = body.pages[34];
    // Anti-spoofing flags are 4-bit nibbles, the first PRN in the highest nibble. Word 3 holds
    // PRNs 1-4 in its low 16 bits, words 4-7 six PRNs each, and word 8 PRNs 29-32 in its top 16
    // bits. The low 6 bits of word 8 are PRN 25's health.
    as[0] = (1u << 22) | (63u << 16) | 0x1234u;  // word 3: AS of PRN 1-4
    as[1] = 0x56789A;                            // word 4: AS of PRN 5-10
    as[4] = 0x123456;                            // word 7: AS of PRN 23-28
    as[5] = (0xBu << 20) | (0xCu << 16) | (0xDu << 12) | (0xEu << 8) | (3u << 6) | 25u;  // word 8
    as[6] = (26u << 18) | (27u << 12) | (28u << 6) | 29u;   // word 9: health PRN 26-29
    as[7] = (30u << 18) | (31u << 12) | (32u << 6) | 0x3u;  // word 10: health PRN 30-32
    GlonassChannelTable table;
    CZephALM1B m(table);
    ASSERT_TRUE(DecodeFrame(m, Alm(GpsAlmanacPayload(body))));
    for (int prn : {1, 2, 3, 4, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32}) {
        EXPECT_EQ(m.GetSVHealth(prn), prn) << "PRN " << prn;
    }
    for (int prn = 5; prn <= 20; ++prn) EXPECT_EQ(m.GetSVHealth(prn), 0) << "PRN " << prn;
    const std::vector<std::pair<int, int>> antiSpoof = {
        {1, 1},  {2, 2},  {3, 3},   {4, 4},    {5, 5},    {6, 6},    {7, 7},
        {8, 8},  {9, 9},  {10, 10}, {11, 0},   {23, 1},   {24, 2},   {25, 3},
        {26, 4}, {27, 5}, {28, 6},  {29, 0xB}, {30, 0xC}, {31, 0xD}, {32, 0xE},
    };
    for (const auto& [prn, flags] : antiSpoof) EXPECT_EQ(m.GetGPSAntiSpoof(prn), flags) << "PRN " << prn;
}

// ---------------------------------------------------------------------------------------------
// SBAS almanac.

TEST(ALM1BSbas, EntriesScaledAndStoredByPrn) {
    // Scaling traced from the expectations: x and y are 2600 m per unit and z is 26000, the x and
    // y rates are 10 per unit and the z rate is 60, and t0 is 64 s per unit.
    SbasEntry a;
    a.prn = 125;
    a.health = 0x42;
    a.x = 10;
    a.y = -3;
    a.z = 10;
    a.xr = 1;
    a.yr = -2;
    a.zr = 1;
    a.t0 = 2;
    SbasEntry outside1 = a, outside2 = a, last = a;
    outside1.prn = 119;
    outside2.prn = 139;
    last.prn = 138;
    last.x = -1;
    GlonassChannelTable table;
    CZephALM1B m(table);
    // Records are stored at PRN - 120. PRN 119 and PRN 139 fall outside 120..138 and are dropped,
    // while PRN 125 lands at index 5 and PRN 138 at index 18.
    ASSERT_TRUE(DecodeFrame(m, Alm(PadToEleven(Typed(2, EncodeSbas({outside1, a, outside2, last}))))));
    EXPECT_EQ(m.GetAlmanacType(), 2);

    SbasAlmanacRecord r;
    ASSERT_TRUE(m.GetSBASAlmanac(&r, 5));
    EXPECT_EQ(r.prn, 125);
    EXPECT_EQ(r.healthStatus, 0x42);
    EXPECT_DOUBLE_EQ(r.x, 26000.0);
    EXPECT_DOUBLE_EQ(r.y, -7800.0);
    EXPECT_DOUBLE_EQ(r.z, 260000.0);
    EXPECT_DOUBLE_EQ(r.xRate, 10.0);
    EXPECT_DOUBLE_EQ(r.yRate, -20.0);
    EXPECT_DOUBLE_EQ(r.zRate, 60.0);
    EXPECT_EQ(r.t0, 128);
    ASSERT_TRUE(m.GetSBASAlmanac(&r, 18));
    EXPECT_EQ(r.prn, 138);
    EXPECT_DOUBLE_EQ(r.x, -2600.0);

    // An index outside 0..18, or one with no stored record, returns false and leaves the caller's
    // record as it was.
    for (int index : {-1, 0, 4, 6, 17, 19, 1000}) {
        SCOPED_TRACE(index);
        SbasAlmanacRecord untouched;
        untouched.prn = 7;
        EXPECT_FALSE(m.GetSBASAlmanac(&untouched, index));
        EXPECT_EQ(untouched.prn, 7);
    }
    EXPECT_FALSE(m.GetSBASAlmanac(nullptr, 5));
}

// ---------------------------------------------------------------------------------------------
// GLONASS almanac.

TEST(ALM1BGlonass, SlotRecordFields) {
    // Signed GLONASS terms use a separate sign bit above the magnitude. Lambda and epsilon are
    // split across two words, high bits first.
    GlonassChannelTable table;
    GlnSlot s;
    // First string: n 5, C 1, M 2, tau -100, lambda 0x12345, i -0x1234, epsilon 0x5ABC.
    s.first.w0 = Put(Put(Put(Put(Put(Put(0, 20, 24, 5), 27, 27, 1), 25, 26, 2), 10, 18, 100), 19, 19, 1), 0,
                     8, 0x12345 >> 11);
    s.first.w1 = Put(Put(Put(Put(0, 21, 31, 0x12345 & 0x7FF), 3, 19, 0x1234), 20, 20, 1), 0, 2, 5);
    s.first.w2 = Put(0, 8, 19, 0xABC);
    // Second string: omega -0x1234, t_lambda (0x321 << 9 | 0x1F), T +0x1000, dT' -7, ln 0, H 30.
    s.second.w0 = Put(Put(Put(0, 12, 26, 0x1234), 27, 27, 1), 0, 11, 0x321);
    s.second.w1 = Put(Put(Put(0, 23, 31, 0x1F), 1, 21, 0x1000), 0, 0, 1);
    s.second.w2 = Put(Put(0, 14, 19, 7), 9, 13, 30);
    CZephALM1B m(table);
    // The two-byte prefix is the little-endian day number, 0x012A.
    ASSERT_TRUE(DecodeFrame(m, Alm(Typed(3, std::string("\x2A\x01", 2) + EncodeGlonass({s})))));
    EXPECT_EQ(m.GetAlmanacType(), 3);

    GlnAlmanacRecord r;
    ASSERT_TRUE(m.GetGLNAlmanac(&r, 1));
    // The expected angles use this rounded pi, but the 63-degree inclination offset uses the exact
    // one.
    const double pi = 3.1415926535898;
    EXPECT_EQ(r.n, 5);
    EXPECT_EQ(r.C, 1);
    EXPECT_EQ(r.M, 2);
    EXPECT_EQ(r.ln, 0);
    EXPECT_EQ(r.valid, 1);
    // A channel field of 30 decodes to -2.
    EXPECT_EQ(r.H, -2);
    EXPECT_EQ(r.Na, 0x12A);
    EXPECT_DOUBLE_EQ(r.tau, -100 * std::ldexp(1.0, -18));
    EXPECT_DOUBLE_EQ(r.lamada, 0x12345 * std::ldexp(1.0, -20) * pi);
    EXPECT_DOUBLE_EQ(r.i, -0x1234 * std::ldexp(1.0, -20) * pi + 63.0 * kPi / 180.0);
    EXPECT_DOUBLE_EQ(r.epsilon, 0x5ABC * std::ldexp(1.0, -20));
    EXPECT_DOUBLE_EQ(r.omega, -0x1234 * std::ldexp(1.0, -15) * pi);
    EXPECT_DOUBLE_EQ(r.t_lamada, ((0x321 << 9) | 0x1F) / 32.0);
    EXPECT_DOUBLE_EQ(r.T, 0x1000 / 512.0 + 43200.0);
    EXPECT_DOUBLE_EQ(r.dot_delta_T, -7 * std::ldexp(1.0, -14));

    // The other slots carry the same day number; unhealthy or ln set means not valid.
    ASSERT_TRUE(m.GetGLNAlmanac(&r, 24));
    EXPECT_EQ(r.Na, 0x12A);
    EXPECT_EQ(r.valid, 0);
    // An out-of-range slot returns false but zeroes the record, unlike the SBAS lookup, which
    // leaves it untouched.
    for (int slot : {0, 25, -3}) {
        GlnAlmanacRecord out;
        out.n = 9;
        EXPECT_FALSE(m.GetGLNAlmanac(&out, slot));
        EXPECT_EQ(out.n, 0);
    }
    EXPECT_FALSE(m.GetGLNAlmanac(nullptr, 1));
}

TEST(ALM1BGlonass, TimeRecordAndDayNumber) {
    struct Case {
        uint32_t na;
        int shift;
    };
    // NA lies in x0 bits 17-27, so its bits 8-9 are x0 bits 25-26, which choose the tau_c shift.
    for (const Case& c : {Case{1234, 11}, Case{300, 15}}) {
        SCOPED_TRACE(c.na);
        GlnString x, y;
        // Besides NA, the low 12 bits of x0 carry the high part of tau_c, and bit 16 carries ln.
        // x1 carries the low tau_c bits (17-31), N4 (11-15) and the high tau_gps bits with their
        // sign. x2 carries the low tau_gps bits. y0 carries B1 with its sign, B2 and KP.
        x.w0 = Put(Put(0, 17, 27, c.na), 16, 16, 1) | 0x0ABCu;
        x.w1 = Put(Put(Put(Put(0, 17, 31, 0x1234), 11, 15, 7), 0, 9, 0x155), 10, 10, 1);
        x.w2 = Put(Put(0, 9, 19, 0x2AA), 8, 8, 1);
        y.w0 = Put(Put(Put(Put(0, 17, 26, 0x1F0), 27, 27, 1), 7, 15, 0xAB), 5, 6, 2);
        GlonassChannelTable table;
        CZephALM1B m(table);
        // A 24-byte time record instead of the day number gives length 610.
        ASSERT_TRUE(DecodeFrame(m, Alm(Typed(3, TimeRecord(x, y) + EncodeGlonass({SlotStrings(4, 0)})))));
        ASSERT_EQ(m.GetLength(), 610);
        GlnUtcRecord u;
        ASSERT_EQ(m.GetGLNUtc(&u), &u);
        EXPECT_EQ(u.NA, int(c.na));
        EXPECT_EQ(u.N4, 7);
        EXPECT_EQ(u.ln, 1);
        EXPECT_DOUBLE_EQ(u.tau_gps, -double((0x155 << 11) | 0x2AA) * std::ldexp(1.0, -30) * 86400.0);
        // For NA 1234 (0x4D2) bits 8-9 are 0, so the shift is 11. For 300 (0x12C) they are 1, so
        // the shift is 15.
        EXPECT_DOUBLE_EQ(u.tau_c, -double((uint64_t(0x0ABC) << c.shift) | 0x1234) * std::ldexp(1.0, -31));
        EXPECT_DOUBLE_EQ(u.B1, -0x1F0 / 1024.0);
        EXPECT_DOUBLE_EQ(u.B2, 0xAB / 65536.0);
        EXPECT_EQ(u.KP, 2);
        GlnAlmanacRecord r;
        ASSERT_TRUE(m.GetGLNAlmanac(&r, 1));
        // Every slot record takes its day number from the time record.
        EXPECT_EQ(r.Na, int(c.na));
    }
}

TEST(ALM1BGlonass, SlotChannelUpdateOfItsTable) {
    GlonassChannelTable table;
    ASSERT_EQ(table.GetSlotChannel(1), 0);
    const double c = 299792458.0;
    // Channel 0 is the 1602 MHz G1 carrier, so the wavelength is c divided by the frequency.
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G1), c / 1602.0e6);
    const GlonassWavelengths slot2 = table.GetSlotWavelengths(2);

    const std::string toPlusOne =
        Alm(PadToEleven(Typed(3, EncodeGlonass({SlotStrings(1, 1), SlotStrings(0, 5)}))));
    CZephALM1B m(table);
    // Decoding writes each named slot's channel into the table given to the constructor.
    ASSERT_TRUE(DecodeFrame(m, toPlusOne));
    EXPECT_EQ(table.GetSlotChannel(1), 1);
    // Channel k moves G1 by k * 0.5625 MHz and G2 by k * 0.4375 MHz from 1602 and 1246 MHz.
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G1), c / 1602.5625e6);
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G2), c / 1246.4375e6);
    // Slot number 0 in the second record names no slot: slot 2 keeps its channel.
    EXPECT_EQ(table.GetSlotChannel(2), GlonassChannelTable::DefaultSlotChannel(2));
    EXPECT_EQ(table.GetSlotWavelengths(2), slot2);

    const auto channelsAfterFirst = table.GetSlotChannels();
    // Decoding the same frame again changes nothing.
    ASSERT_TRUE(DecodeFrame(m, toPlusOne));
    EXPECT_EQ(table.GetSlotChannels(), channelsAfterFirst);
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G1), c / 1602.5625e6);

    // 31 stands for -1; 20 is no channel: slot marked, wavelengths left.
    ASSERT_TRUE(
        DecodeFrame(m, Alm(PadToEleven(Typed(3, EncodeGlonass({SlotStrings(1, 20), SlotStrings(2, 31)}))))));
    EXPECT_EQ(table.GetSlotChannel(1), kGlonassNoChannel);
    // A slot marked as having no channel keeps its last wavelengths.
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(1, GlonassBand::G1), c / 1602.5625e6);
    EXPECT_EQ(table.GetSlotChannel(2), -1);
    EXPECT_DOUBLE_EQ(table.GetSlotWavelength(2, GlonassBand::G1), c / (1602.0e6 - 0.5625e6));
    GlnAlmanacRecord r;
    ASSERT_TRUE(m.GetGLNAlmanac(&r, 1));
    // The record keeps the raw field 20, whereas 30 decoded to -2 earlier.
    EXPECT_EQ(r.H, 20);

    // The slot number in the record, not its position, names the slot.
    ASSERT_TRUE(DecodeFrame(m, Alm(PadToEleven(Typed(3, EncodeGlonass({SlotStrings(7, 13)}))))));
    // This record sits in position 1 but names slot 7.
    EXPECT_EQ(table.GetSlotChannel(7), 13);

}

// ---------------------------------------------------------------------------------------------
// Damaged frames: truncations fail until the payload is whole; no copy is read out of bounds
// (the sanitizer build checks that).

TEST(ALM1BDamage, TruncatedAndMutatedFramesStayInBounds) {
    // Fixtures cover GPS with and without a type byte, SBAS, and GLONASS with a day number or a
    // time record.
    GpsAlmanacBody gps;
    GpsAlmanacPage page;
    page.svId = 12;
    SetGpsAlmanacPage(gps, 12, page);
    gps.pages[33][5] = 0x05;
    SbasEntry sbas;
    sbas.prn = 130;
    const std::vector<std::string> fixtures = {
        Alm(GpsAlmanacPayload(gps)),
        Alm(Typed(0, GpsAlmanacPayload(gps))),
        Alm(PadToEleven(Typed(2, EncodeSbas({sbas, sbas})))),
        Alm(Typed(3, std::string("\x05\x00", 2) + EncodeGlonass({SlotStrings(1, 2), SlotStrings(2, 30)}))),
        Alm(Typed(3, std::string(24, '\x11') + EncodeGlonass({SlotStrings(3, 4)}))),
    };
    for (const std::string& fixture : fixtures) {
        const int full = int(fixture.size());
        const int payloadEnd = full - kFrameTrailerSize;
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            // A fresh table for each damaged frame, so a channel change from one cannot hide a
            // missed check on the next.
            GlonassChannelTable table;
            CZephALM1B m(table);
            const bool decoded = m.Decode(data, length);
            // A cut frame must decode exactly when it still holds the whole payload, that is, when
            // only trailer bytes are missing.
            if (length < full) {
                EXPECT_EQ(decoded, length >= payloadEnd) << "truncated to " << length;
            }
            // Any refused frame must leave no ionosphere terms, no channel changes and no SBAS
            // records.
            if (!decoded) {
                EXPECT_EQ(m.GetIonoValid(), 0u);
                EXPECT_EQ(table.GetSlotChannels(), GlonassChannelTable().GetSlotChannels());
                SbasAlmanacRecord s;
                EXPECT_FALSE(m.GetSBASAlmanac(&s, 10));
            }
        });
    }
}
