/*
 * Builds EPHEM1B frames from known GPS and GLONASS ephemerides and runs DumpMessageEPHEM1B over a
 * log of them inside a 518400-518650 s window. GPS terms go through the shared subframe encoder,
 * while GLONASS strings are packed bit by bit here. GPS lines go to the main output, and GLONASS
 * lines go to a second file when one is asked for. Each dumped cell is compared with a fresh
 * CZephEPHEM1B decode of the same frame, which must agree to the printed precision, and with the
 * source value, which must agree only to the encoding's resolution.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageEPHEM1B.h"
#include "message/CZephEPHEM1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/GpsSubframeEncoder.h"

namespace {

// Frame times are ms within this week while the window bounds are seconds, so a frame at 518800000
// ms (518800 s) falls after the end.
constexpr uint16_t kEphemWeek = 1316;
constexpr double kEphemWindowStart = 518400.0;
constexpr double kEphemWindowEnd = 518650.0;

// Exact power of two via ldexp, used for LSB sizes such as 2^-11 km.
double Pow2(int exponent) { return std::ldexp(1.0, exponent); }

// ---------------------------------------------------------------------------------------------
// GPS

using GpsEphemeris = GpsEphemerisValues;

// The dump column of each orbit and clock term.
struct TermColumn {
    // Member pointer to the term in GpsEphemeris; column is the term's zero-based cell index in a
    // GPS dump line.
    double GpsEphemeris::*value;
    size_t column;
};

// Columns 13 to 33 are listed in the order the GPS line prints them, which is also the order of
// the decoded array in GpsColumnsCarryTheDecodedEphemeris.
const TermColumn kTermColumns[] = {
    {&GpsEphemeris::tgd, 13},      {&GpsEphemeris::m0, 14},     {&GpsEphemeris::e, 15},
    {&GpsEphemeris::i0, 16},       {&GpsEphemeris::omega, 17},  {&GpsEphemeris::idot, 18},
    {&GpsEphemeris::cuc, 19},      {&GpsEphemeris::cus, 20},    {&GpsEphemeris::crc, 21},
    {&GpsEphemeris::crs, 22},      {&GpsEphemeris::cic, 23},    {&GpsEphemeris::cis, 24},
    {&GpsEphemeris::toe, 25},      {&GpsEphemeris::toc, 26},    {&GpsEphemeris::af0, 27},
    {&GpsEphemeris::af1, 28},      {&GpsEphemeris::af2, 29},    {&GpsEphemeris::sqrtA, 30},
    {&GpsEphemeris::omegaDot, 31}, {&GpsEphemeris::deltaN, 32}, {&GpsEphemeris::omega0, 33},
};

// One LSB of the term in the subframes.
double TermScale(double GpsEphemeris::*value) {
    // Linear search of the encoder's term list by member pointer, so every entry of kTermColumns
    // needs a matching term there.
    for (const GpsSubframeTerm& term : GpsSubframeTerms()) {
        if (term.value == value) return term.scale;
    }
    // Reached only for a member the encoder does not list; the exception escapes the test body,
    // and googletest reports it as a failure.
    throw std::invalid_argument("not a subframe term");
}

// PRN 3 of 2005-04-02 00:00, from the broadcast navigation file of the test data.
const GpsEphemeris kRecordedPrn3 = {.prn = 3,
                                    .week = 1316,
                                    .l2Code = 1,
                                    .l2P = 0,
                                    .ura = 0,
                                    .health = 0,
                                    .iodc = 595,
                                    .iode = 83,
                                    .fit = 0,
                                    .tgd = -4.190951585770e-09,
                                    .toc = 518400.0,
                                    .af2 = 0.0,
                                    .af1 = 3.069544618480e-12,
                                    .af0 = 9.673088788990e-05,
                                    .crs = 1.968750000000e+01,
                                    .deltaN = 5.376652456590e-09,
                                    .m0 = 2.471116819930e+00,
                                    .cuc = 1.018866896630e-06,
                                    .e = 6.735791102980e-03,
                                    .cus = 7.564201951030e-06,
                                    .sqrtA = 5.153730749130e+03,
                                    .toe = 518400.0,
                                    .cic = -1.005828380580e-07,
                                    .omega0 = 5.354931929380e-01,
                                    .cis = -6.519258022310e-08,
                                    .i0 = 9.274337998890e-01,
                                    .crc = 2.158750000000e+02,
                                    .omega = 6.038989687590e-01,
                                    .omegaDot = -8.278916219240e-09,
                                    .idot = -1.525063547670e-10};

// Flags and health set, negative clock terms and a non-zero af2.
const GpsEphemeris kSyntheticPrn32 = {.prn = 32,
                                      .week = 1316,
                                      .l2Code = 2,
                                      .l2P = 1,
                                      .ura = 7,
                                      .health = 33,
                                      .iodc = 935,
                                      .iode = 167,
                                      .fit = 1,
                                      .tgd = -25 * Pow2(-31),
                                      .toc = 525584.0,
                                      .af2 = -2 * Pow2(-55),
                                      .af1 = -3.6e-12,
                                      .af0 = -4.5e-4,
                                      .crs = -120.5,
                                      .deltaN = 4.5e-9,
                                      .m0 = -2.9,
                                      .cuc = 3.2e-6,
                                      .e = 0.0123,
                                      .cus = -1.1e-6,
                                      .sqrtA = 5153.5,
                                      .toe = 525584.0,
                                      .cic = 2.2e-7,
                                      .omega0 = -1.2,
                                      .cis = -3.3e-8,
                                      .i0 = 0.96,
                                      .crc = 250.0,
                                      .omega = -2.2,
                                      .omegaDot = -8.1e-9,
                                      .idot = 4.3e-10};

// Form 1 frames carry the GPS ephemeris type byte ahead of the PRN byte; other forms start
// directly with the PRN. The encoded subframe bytes follow in both cases.
std::string GpsFrame(const FrameHeader& header, const GpsEphemeris& eph) {
    PayloadBuilder payload;
    if (header.form == 1) payload.U8(CZephEPHEM1B::kTypeGps);
    payload.U8(uint32_t(eph.prn)).Bytes(GpsSubframeBytes(EncodeGpsSubframes(eph)));
    return BuildFrame("[EPHEM1B]", header, payload.Build());
}

// ---------------------------------------------------------------------------------------------
// GLONASS: strings 1-4 of three words each.

struct GlonassEphemeris {
    // tkHours and tkMinutes form tk, and tbIndex is checked as tbIndex x 900 s in the dumped tb
    // column.
    int slot, channel, tkHours, tkMinutes, tbIndex;
    double tau, gama;
    double px, vx, ax, py, vy, ay, pz, vz, az;  // m, m/s, m/s^2
};

// Slots 2 and 7 of 2009-04-01 00:15 UTC, from the GLONASS navigation file of the test data
// (the file stores -tau; km converted to m).
const GlonassEphemeris kSlot2 = {.slot = 2,
                                 .channel = 1,
                                 .tkHours = 0,
                                 .tkMinutes = 15,
                                 .tbIndex = 13,
                                 .tau = -0.206762924790e-04,
                                 .gama = -0.272848410532e-11,
                                 .px = 9364739.25781,
                                 .vx = -267.867088318,
                                 .ax = 0.0,
                                 .py = -15908797.3633,
                                 .vy = 2398.53191376,
                                 .ay = 0.186264514923e-05,
                                 .pz = -17614389.6484,
                                 .vz = -2307.65628815,
                                 .az = 0.186264514923e-05};
const GlonassEphemeris kSlot7 = {.slot = 7,
                                 .channel = 5,
                                 .tkHours = 0,
                                 .tkMinutes = 1,
                                 .tbIndex = 13,
                                 .tau = 0.893827527761e-04,
                                 .gama = 0.181898940355e-11,
                                 .px = -1585853.51562,
                                 .vx = 126.294136047,
                                 .ax = 0.931322574615e-06,
                                 .py = 25360579.1016,
                                 .vy = -321.713447571,
                                 .ay = 0.931322574615e-06,
                                 .pz = 2346440.91797,
                                 .vz = 3529.14524078,
                                 .az = -0.186264514923e-05};

// The three 32-bit words of one GLONASS string, in payload order; they start at zero, so unset
// fields read as zero.
struct EphemGlnString {
    uint32_t w[3] = {0, 0, 0};
};

// Writes in place and masks value to width before shifting, so bits of value above width are
// dropped instead of spilling into neighbouring fields.
void Set(uint32_t& word, int lo, int width, uint32_t value) {
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    word = (word & ~(mask << lo)) | ((value & mask) << lo);
}

// Sign-magnitude encoding: Magnitude rounds |value| / scale to the nearest LSB count, and Sign
// gives the separate sign bit, which is 1 for negative and 0 for zero or positive.
uint32_t Magnitude(double value, double scale) { return uint32_t(std::llround(std::fabs(value) / scale)); }
uint32_t Sign(double value) { return value < 0 ? 1u : 0u; }

// Converts m to km before scaling. Position is a 26-bit magnitude split into 14 high bits in word
// 1 and 12 low bits in word 2. For example, kSlot2.px gives 9364.73925781 km x 2048, which rounds
// to 19178986; that puts 4682 in word 1 bits 0-13 and 1514 in word 2 bits 8-19. Velocity splits
// the same way across words 0 and 1, and acceleration has four bits.
void SetAxis(EphemGlnString& s, double position, double velocity, double acceleration) {
    const uint32_t p = Magnitude(position / 1000.0, Pow2(-11));
    const uint32_t v = Magnitude(velocity / 1000.0, Pow2(-20));
    Set(s.w[1], 0, 14, p >> 12);
    Set(s.w[2], 8, 12, p);
    Set(s.w[1], 14, 1, Sign(position));
    Set(s.w[0], 0, 11, v >> 12);
    Set(s.w[1], 20, 12, v);
    Set(s.w[0], 11, 1, Sign(velocity));
    Set(s.w[1], 15, 4, Magnitude(acceleration / 1000.0, Pow2(-30)));
    Set(s.w[1], 19, 1, Sign(acceleration));
}

// Fills the four strings and emits them as twelve U32 words after the type and slot bytes; this
// frame always carries the GLONASS type byte, whatever the header's form.
std::string GlonassFrame(const FrameHeader& header, const GlonassEphemeris& g) {
    std::array<EphemGlnString, 4> s{};
    // String 1: P1 index 1 (30 min), tk, frequency channel (negative ones as 32 + k).
    Set(s[0].w[0], 24, 2, 1);
    Set(s[0].w[0], 19, 5, uint32_t(g.tkHours));
    Set(s[0].w[0], 13, 6, uint32_t(g.tkMinutes));
    // For example, channel -7 becomes 25 in the five-bit field.
    Set(s[0].w[2], 20, 5, uint32_t(g.channel < 0 ? g.channel + 32 : g.channel));
    SetAxis(s[0], g.px, g.vx, g.ax);
    // String 2: Bn 0, P2 1, tb.
    Set(s[1].w[0], 24, 1, 1);
    Set(s[1].w[0], 17, 7, uint32_t(g.tbIndex));
    SetAxis(s[1], g.py, g.vy, g.ay);
    // String 3: P3 1, gamma, P 3.
    Set(s[2].w[0], 27, 1, 1);
    // Gamma is a magnitude in units of 2^-40 in bits 16-25 with its sign in bit 26; kSlot2's
    // -2.728e-12 rounds to 3 LSBs with the sign set.
    Set(s[2].w[0], 16, 10, Magnitude(g.gama, Pow2(-40)));
    Set(s[2].w[0], 26, 1, Sign(g.gama));
    Set(s[2].w[0], 13, 2, 3);
    SetAxis(s[2], g.pz, g.vz, g.az);
    // String 4: tau, delta tau -3 ns, En 2, P4 1, Ft index 4 (5 m), Nt 1187, M 1.
    Set(s[3].w[0], 6, 21, Magnitude(g.tau, Pow2(-30)));
    Set(s[3].w[0], 27, 1, Sign(g.tau));
    Set(s[3].w[0], 1, 4, 3);
    Set(s[3].w[0], 5, 1, 1);
    Set(s[3].w[1], 28, 4, 2);
    Set(s[3].w[1], 13, 1, 1);
    Set(s[3].w[1], 9, 4, 4);
    // Nt is split across two words: 1187 >> 5 = 37 goes in word 1 bits 0-5, and 1187 & 0x1F = 3
    // goes in word 2 bits 15-19.
    Set(s[3].w[1], 0, 6, 1187 >> 5);
    Set(s[3].w[2], 15, 5, 1187 & 0x1F);
    Set(s[3].w[2], 8, 2, 1);

    PayloadBuilder payload;
    payload.U8(CZephEPHEM1B::kTypeGlonass).U8(uint32_t(g.slot));
    for (const EphemGlnString& string : s) payload.U32(string.w[0]).U32(string.w[1]).U32(string.w[2]);
    return BuildFrame("[EPHEM1B]", header, payload.Build());
}

// ---------------------------------------------------------------------------------------------

const FrameHeader kPrn3Header{kEphemWeek, 518418000, 0, 3};
// These headers are shared with the column tests, which rebuild the same frames to decode them, so
// the fixture and the checks must use identical headers.
const FrameHeader kSlot2Header{kEphemWeek, 518420000, 1, 3};
const FrameHeader kPrn32Header{kEphemWeek, 518425500, 1, 2};
const FrameHeader kSlot7Header{kEphemWeek, 518430000, 1, 3};

// GPS and GLONASS ephemerides with a damaged frame, a frame of an unknown ephemeris type (refused
// by the decoder) and a frame after the window end.
std::string EphemFixtureLog() {
    // Two GPS and two GLONASS frames inside the window give two record lines in each output,
    // besides the header. The damaged, refused and late frames must add none.
    std::string log = GpsFrame(kPrn3Header, kRecordedPrn3);
    log += GlonassFrame(kSlot2Header, kSlot2);
    log += WithWrongCrc(GpsFrame({kEphemWeek, 518422000, 0, 3}, kSyntheticPrn32));
    log += GpsFrame(kPrn32Header, kSyntheticPrn32);
    // The subframes are valid, so only the two bytes in front of them keep this frame out of the
    // dump.
    log += BuildFrame("[EPHEM1B]", {kEphemWeek, 518426000, 1, 3},
                      std::string("\x02\x09", 2) + GpsSubframeBytes(EncodeGpsSubframes(kRecordedPrn3)));
    log += GlonassFrame(kSlot7Header, kSlot7);
    log += GpsFrame({kEphemWeek, 518800000, 0, 3}, kRecordedPrn3);
    return log;
}

// Uses a fresh handler on each call, so withGlonassFile alone decides where GLONASS lines go; the
// callable sets the window before the dump starts.
SplitDumpOutput Dump(bool withGlonassFile) {
    DumpMessageEPHEM1B handler;
    return RunSplitDump(handler, EphemFixtureLog(), withGlonassFile, [](DumpMessageHandler& h) {
        h.SetStartTime(kEphemWindowStart);
        h.SetEndTime(kEphemWindowEnd);
    });
}

// Decodes a frame built by the test to get the values the dump should print; a failed Decode is
// recorded, but the message is still returned.
CZephEPHEM1B Decoded(const std::string& frame) {
    CZephEPHEM1B message;
    EXPECT_TRUE(message.Decode(frame.data(), int(frame.size())));
    return message;
}

}  // namespace

TEST(DumpMessageEPHEM1B, AsksForAGlonassFile) { EXPECT_TRUE(DumpMessageEPHEM1B().WantsGlonassFile()); }

TEST(DumpMessageEPHEM1B, MatchesGoldens) {
    const SplitDumpOutput dump = Dump(true);
    ExpectMatchesGolden(dump.main, "DumpMessageEPHEM1B.txt");
    ExpectMatchesGolden(dump.glonass, "DumpMessageEPHEM1B_GLN.txt");
    // Each output holds its header line plus two record lines.
    EXPECT_EQ(SplitDumpLines(dump.main).size(), 3u);
    EXPECT_EQ(SplitDumpLines(dump.glonass).size(), 3u);
    // The GLONASS lines count too, though they go to the other file.
    EXPECT_EQ(dump.lineCount, 4);
}

TEST(DumpMessageEPHEM1B, WithoutGlonassFileOnlyGpsLinesAreWritten) {
    const SplitDumpOutput withFile = Dump(true);
    const SplitDumpOutput withoutFile = Dump(false);
    EXPECT_EQ(withoutFile.main, withFile.main);
    EXPECT_EQ(withoutFile.glonass, "");
    EXPECT_EQ(withoutFile.lineCount, 2);
}

TEST(DumpMessageEPHEM1B, GpsColumnsCarryTheDecodedEphemeris) {
    const std::vector<std::string> lines = SplitDumpLines(Dump(true).main);
    ASSERT_EQ(lines.size(), 3u);
    struct Case {
        FrameHeader header;
        const GpsEphemeris& source;
    };
    const Case cases[] = {{kPrn3Header, kRecordedPrn3}, {kPrn32Header, kSyntheticPrn32}};
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(lines[i + 1]);
        const std::vector<std::string> cells = SplitCells(lines[i + 1]);
        // There are 34 cells: week, time of week in s, time quality, ten integer columns 3-12,
        // then the 21 terms in columns 13-33.
        ASSERT_EQ(cells.size(), 34u);
        // The frame is rebuilt from the same header and source, so this decode sees the bytes the
        // dump read from the log.
        const CZephEPHEM1B m = Decoded(GpsFrame(c.header, c.source));

        EXPECT_EQ(std::stoi(cells[0]), c.header.week);
        EXPECT_DOUBLE_EQ(std::stod(cells[1]), c.header.towMs / 1000.0);
        EXPECT_EQ(std::stoi(cells[2]), c.header.timeQuality);
        const int integers[][2] = {{3, m.GetSVID()},        {4, m.GetValid()},  {5, m.GetTxWeek()},
                                   {6, m.GetHealth()},      {7, m.GetL2Code()}, {8, m.GetL2PCode()},
                                   {9, m.GetFitInterval()}, {10, m.GetURA()},   {11, m.GetIODC()},
                                   {12, m.GetIODE()}};
        for (const auto& [column, value] : integers)
            EXPECT_EQ(std::stoi(cells[size_t(column)]), value) << column;
        // Column 4 has no source value and is checked only against the decoder.
        const int expectedFromSource[][2] = {{3, c.source.prn},    {5, c.source.week},  {6, c.source.health},
                                             {7, c.source.l2Code}, {8, c.source.l2P},   {9, c.source.fit},
                                             {10, c.source.ura},   {11, c.source.iodc}, {12, c.source.iode}};
        for (const auto& [column, value] : expectedFromSource)
            EXPECT_EQ(std::stoi(cells[size_t(column)]), value) << column;

        const double decoded[] = {m.GetTGD(),   m.GetM0(),  m.GetE(),     m.GetI0(),        m.GetArgPerigee(),
                                  m.GetIDOT(),  m.GetCUC(), m.GetCUS(),   m.GetCRC(),       m.GetCRS(),
                                  m.GetCIC(),   m.GetCIS(), m.GetTOE(),   m.GetTOC(),       m.GetAF0(),
                                  m.GetAF1(),   m.GetAF2(), m.GetSQRTA(), m.GetOmegaDotE(), m.GetDeltaN(),
                                  m.GetOmega0()};
        // The tolerance is relative, so a term that decodes to exactly zero, such as PRN 3's af2,
        // must print as exactly zero.
        for (size_t k = 0; k < std::size(decoded); ++k) {
            const double shown = std::stod(cells[13 + k]);
            // Fourteen significant digits.
            EXPECT_NEAR(shown, decoded[k], std::fabs(decoded[k]) * 1e-13) << "column " << 13 + k;
        }
        // The dumped value may differ from the source by the encoding's quantisation, so up to one
        // LSB of the term is allowed.
        for (const auto& [value, column] : kTermColumns) {
            EXPECT_NEAR(std::stod(cells[column]), c.source.*value, TermScale(value)) << "column " << column;
        }
    }
}

TEST(DumpMessageEPHEM1B, GlonassColumnsCarryTheDecodedRecord) {
    const std::vector<std::string> lines = SplitDumpLines(Dump(true).glonass);
    ASSERT_EQ(lines.size(), 3u);
    struct Case {
        FrameHeader header;
        const GlonassEphemeris& source;
    };
    const Case cases[] = {{kSlot2Header, kSlot2}, {kSlot7Header, kSlot7}};
    for (size_t i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(lines[i + 1]);
        const std::vector<std::string> cells = SplitCells(lines[i + 1]);
        ASSERT_EQ(cells.size(), 30u);
        GlnEphemerisRecord r;
        Decoded(GlonassFrame(c.header, c.source)).GetGLNEphemeris(&r);

        // Column 17 (ax) ends in fifteen spaces that stay in the cell; the size check keeps substr
        // from starting past the cell's end.
        const std::string& ax = cells[17];
        ASSERT_GT(ax.size(), 15u);
        EXPECT_EQ(ax.substr(ax.size() - 15), std::string(15, ' '));

        const int integers[][2] = {{0, r.week}, {2, r.P1},  {3, r.P2},    {4, r.P3},  {5, r.Bn},  {6, r.En},
                                   {7, r.tk},   {8, r.tb},  {20, r.P},    {21, r.ln}, {22, r.P4}, {23, r.n},
                                   {24, r.M},   {27, r.Nt}, {28, r.IODE}, {29, r.H}};
        for (const auto& [column, value] : integers)
            EXPECT_EQ(std::stoi(cells[size_t(column)]), value) << column;
        // Columns 23 and 29 must match the decoder's n and H and also the source's slot and
        // channel.
        EXPECT_EQ(std::stoi(cells[23]), c.source.slot);
        EXPECT_EQ(std::stoi(cells[29]), c.source.channel);
        // For example, kSlot2's tk of 0 h 15 min shows as 900, and its tb index 13 shows as 11700.
        EXPECT_EQ(std::stoi(cells[7]), c.source.tkHours * 3600 + c.source.tkMinutes * 60);
        EXPECT_EQ(std::stoi(cells[8]), c.source.tbIndex * 900);
        EXPECT_DOUBLE_EQ(std::stod(cells[1]), c.header.towMs / 1000.0);

        const double decoded[][2] = {{9, r.gama}, {10, r.tau}, {11, r.px}, {12, r.py},
                                     {13, r.pz},  {14, r.vx},  {15, r.vy}, {16, r.vz},
                                     {17, r.ax},  {18, r.ay},  {19, r.az}, {26, r.delta_tau}};
        for (const auto& [column, value] : decoded) {
            // "%e" keeps seven significant digits, the others fourteen.
            const double relative = column == 9 ? 1e-6 : 1e-13;
            EXPECT_NEAR(std::stod(cells[size_t(column)]), value, std::fabs(value) * relative) << column;
        }
        EXPECT_NEAR(std::stod(cells[25]), r.Ft, 1e-3);
        // These tolerances cover the rounding in SetAxis and string 4. Half a position LSB is
        // 2^-12 km, about 0.24 m; half a velocity LSB is about 0.48 mm/s; half a tau LSB is about
        // 0.47 ns.
        const double fromSource[][3] = {{11, c.source.px, 0.5},  {12, c.source.py, 0.5},
                                        {13, c.source.pz, 0.5},  {14, c.source.vx, 1e-3},
                                        {15, c.source.vy, 1e-3}, {16, c.source.vz, 1e-3},
                                        {10, c.source.tau, 1e-9}};
        for (const auto& [column, value, tolerance] : fromSource) {
            EXPECT_NEAR(std::stod(cells[size_t(column)]), value, tolerance) << column;
        }
    }
}

TEST(DumpMessageEPHEM1B, HeaderWrittenAgainRepeatsTheGlonassHeader) {
    DumpMessageEPHEM1B handler;
    // The header is written twice, and each time the GLONASS file gets the same single line and
    // nothing else.
    const std::vector<std::string> lines = SplitDumpLines(HeaderWrittenTwice(handler).glonass);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0].rfind("%GLNweek\ttow\t", 0), 0u);
}
