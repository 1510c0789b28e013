#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageEPHEM1B.h"
#include "message/CZephEPHEM1B.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/logtools/dump/ScratchOutput.h"
#include "tests/logtools/dump/WrongCrcFrame.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr uint16_t kWeek = 1316;
constexpr double kWindowStart = 518400.0;
constexpr double kWindowEnd = 518650.0;

double Pow2(int exponent) { return std::ldexp(1.0, exponent); }

// ---------------------------------------------------------------------------------------------
// GPS: words 3-10 of subframes 1-3 with the bit numbering of IS-GPS-200 (bits 1-300 of a
// subframe, ten 30-bit words whose last six bits are parity; a field runs on across parity).

class SubframeBits {
  public:
    // The low `width` bits of value, most significant first, from bit firstBit on.
    void Put(int subframe, int firstBit, int width, int64_t value) {
        int bit = firstBit;
        for (int i = width - 1; i >= 0; --i) {
            while ((bit - 1) % 30 >= 24) ++bit;
            bits_[size_t(subframe - 1)][size_t(bit)] = (uint64_t(value) >> i) & 1u;
            ++bit;
        }
    }

    // Three bytes per word, most significant first, as the message carries them.
    std::string Words() const {
        std::string out;
        for (const auto& subframe : bits_) {
            for (int word = 3; word <= 10; ++word) {
                uint32_t data = 0;
                for (int b = 0; b < 24; ++b) data = (data << 1) | subframe[size_t((word - 1) * 30 + 1 + b)];
                out += char(data >> 16);
                out += char(data >> 8);
                out += char(data);
            }
        }
        return out;
    }

  private:
    std::array<std::array<uint8_t, 301>, 3> bits_{};
};

struct GpsEphemeris {
    int prn, week, l2Code, l2P, ura, health, iodc, iode, fit;
    double tgd, toc, af2, af1, af0;
    double crs, deltaN, m0, cuc, e, cus, sqrtA, toe;
    double cic, omega0, cis, i0, crc, omega, omegaDot, idot;
};

// A term's place in the subframes, its IS-GPS-200 scale and the dump column that shows it.
struct Term {
    double GpsEphemeris::*value;
    int subframe, firstBit, width;
    bool isSigned;
    double scale;  // one LSB, radians for the semicircle terms
    size_t column;
};

const double kSc31 = kPi * Pow2(-31);
const double kSc43 = kPi * Pow2(-43);

const Term kTerms[] = {
    {&GpsEphemeris::tgd, 1, 197, 8, true, Pow2(-31), 13},
    {&GpsEphemeris::m0, 2, 107, 32, true, kSc31, 14},
    {&GpsEphemeris::e, 2, 167, 32, false, Pow2(-33), 15},
    {&GpsEphemeris::i0, 3, 137, 32, true, kSc31, 16},
    {&GpsEphemeris::omega, 3, 197, 32, true, kSc31, 17},
    {&GpsEphemeris::idot, 3, 279, 14, true, kSc43, 18},
    {&GpsEphemeris::cuc, 2, 151, 16, true, Pow2(-29), 19},
    {&GpsEphemeris::cus, 2, 211, 16, true, Pow2(-29), 20},
    {&GpsEphemeris::crc, 3, 181, 16, true, Pow2(-5), 21},
    {&GpsEphemeris::crs, 2, 69, 16, true, Pow2(-5), 22},
    {&GpsEphemeris::cic, 3, 61, 16, true, Pow2(-29), 23},
    {&GpsEphemeris::cis, 3, 121, 16, true, Pow2(-29), 24},
    {&GpsEphemeris::toe, 2, 271, 16, false, 16, 25},
    {&GpsEphemeris::toc, 1, 219, 16, false, 16, 26},
    {&GpsEphemeris::af0, 1, 271, 22, true, Pow2(-31), 27},
    {&GpsEphemeris::af1, 1, 249, 16, true, Pow2(-43), 28},
    {&GpsEphemeris::af2, 1, 241, 8, true, Pow2(-55), 29},
    {&GpsEphemeris::sqrtA, 2, 227, 32, false, Pow2(-19), 30},
    {&GpsEphemeris::omegaDot, 3, 241, 24, true, kSc43, 31},
    {&GpsEphemeris::deltaN, 2, 91, 16, true, kSc43, 32},
    {&GpsEphemeris::omega0, 3, 77, 32, true, kSc31, 33},
};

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

std::string EncodeSubframes(const GpsEphemeris& eph) {
    SubframeBits w;
    w.Put(1, 61, 10, eph.week % 1024);
    w.Put(1, 71, 2, eph.l2Code);
    w.Put(1, 73, 4, eph.ura);
    w.Put(1, 77, 6, eph.health);
    w.Put(1, 83, 2, eph.iodc >> 8);
    w.Put(1, 91, 1, eph.l2P);
    w.Put(1, 211, 8, eph.iodc & 0xFF);
    w.Put(2, 61, 8, eph.iode);
    w.Put(2, 287, 1, eph.fit);
    w.Put(3, 271, 8, eph.iode);
    for (const Term& term : kTerms)
        w.Put(term.subframe, term.firstBit, term.width, std::llround(eph.*term.value / term.scale));
    return w.Words();
}

std::string GpsFrame(const FrameHeader& header, const GpsEphemeris& eph) {
    PayloadBuilder payload;
    if (header.form == 1) payload.U8(CZephEPHEM1B::kTypeGps);
    payload.U8(uint32_t(eph.prn)).Bytes(EncodeSubframes(eph));
    return BuildFrame("[EPHEM1B]", header, payload.Build());
}

// ---------------------------------------------------------------------------------------------
// GLONASS: strings 1-4 of three words each.

struct GlonassEphemeris {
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

struct GlnString {
    uint32_t w[3] = {0, 0, 0};
};

void Set(uint32_t& word, int lo, int width, uint32_t value) {
    const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u);
    word = (word & ~(mask << lo)) | ((value & mask) << lo);
}

uint32_t Magnitude(double value, double scale) { return uint32_t(std::llround(std::fabs(value) / scale)); }
uint32_t Sign(double value) { return value < 0 ? 1u : 0u; }

void SetAxis(GlnString& s, double position, double velocity, double acceleration) {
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

std::string GlonassFrame(const FrameHeader& header, const GlonassEphemeris& g) {
    std::array<GlnString, 4> s{};
    // String 1: P1 index 1 (30 min), tk, frequency channel (negative ones as 32 + k).
    Set(s[0].w[0], 24, 2, 1);
    Set(s[0].w[0], 19, 5, uint32_t(g.tkHours));
    Set(s[0].w[0], 13, 6, uint32_t(g.tkMinutes));
    Set(s[0].w[2], 20, 5, uint32_t(g.channel < 0 ? g.channel + 32 : g.channel));
    SetAxis(s[0], g.px, g.vx, g.ax);
    // String 2: Bn 0, P2 1, tb.
    Set(s[1].w[0], 24, 1, 1);
    Set(s[1].w[0], 17, 7, uint32_t(g.tbIndex));
    SetAxis(s[1], g.py, g.vy, g.ay);
    // String 3: P3 1, gamma, P 3.
    Set(s[2].w[0], 27, 1, 1);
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
    Set(s[3].w[1], 0, 6, 1187 >> 5);
    Set(s[3].w[2], 15, 5, 1187 & 0x1F);
    Set(s[3].w[2], 8, 2, 1);

    PayloadBuilder payload;
    payload.U8(CZephEPHEM1B::kTypeGlonass).U8(uint32_t(g.slot));
    for (const GlnString& string : s) payload.U32(string.w[0]).U32(string.w[1]).U32(string.w[2]);
    return BuildFrame("[EPHEM1B]", header, payload.Build());
}

// ---------------------------------------------------------------------------------------------

const FrameHeader kPrn3Header{kWeek, 518418000, 0, 3};
const FrameHeader kSlot2Header{kWeek, 518420000, 1, 3};
const FrameHeader kPrn32Header{kWeek, 518425500, 1, 2};
const FrameHeader kSlot7Header{kWeek, 518430000, 1, 3};

// GPS and GLONASS ephemerides with a damaged frame, a frame of an unknown ephemeris type (refused
// by the decoder) and a frame after the window end.
std::string FixtureLog() {
    std::string log = GpsFrame(kPrn3Header, kRecordedPrn3);
    log += GlonassFrame(kSlot2Header, kSlot2);
    log += WithWrongCrc(GpsFrame({kWeek, 518422000, 0, 3}, kSyntheticPrn32));
    log += GpsFrame(kPrn32Header, kSyntheticPrn32);
    log += BuildFrame("[EPHEM1B]", {kWeek, 518426000, 1, 3},
                      std::string("\x02\x09", 2) + EncodeSubframes(kRecordedPrn3));
    log += GlonassFrame(kSlot7Header, kSlot7);
    log += GpsFrame({kWeek, 518800000, 0, 3}, kRecordedPrn3);
    return log;
}

struct EphemerisDump {
    std::string main;
    std::string glonass;
    int lineCount = 0;
};

EphemerisDump Dump(bool withGlonassFile) {
    ScratchOutput glonass;
    DumpMessageEPHEM1B handler;
    EphemerisDump dump;
    dump.main = RunDump(handler, FixtureLog(), [&](DumpMessageHandler& h) {
        h.SetStartTime(kWindowStart);
        h.SetEndTime(kWindowEnd);
        if (withGlonassFile) h.SetGlonassFile(glonass.File());
    });
    dump.glonass = glonass.Contents();
    dump.lineCount = handler.GetLineCount();
    return dump;
}

CZephEPHEM1B Decoded(const std::string& frame) {
    CZephEPHEM1B message;
    EXPECT_TRUE(message.Decode(frame.data(), int(frame.size())));
    return message;
}

}  // namespace

TEST(DumpMessageEPHEM1B, AsksForAGlonassFile) { EXPECT_TRUE(DumpMessageEPHEM1B().WantsGlonassFile()); }

TEST(DumpMessageEPHEM1B, MatchesGoldens) {
    const EphemerisDump dump = Dump(true);
    ExpectMatchesGolden(dump.main, "DumpMessageEPHEM1B.txt");
    ExpectMatchesGolden(dump.glonass, "DumpMessageEPHEM1B_GLN.txt");
    EXPECT_EQ(SplitDumpLines(dump.main).size(), 3u);
    EXPECT_EQ(SplitDumpLines(dump.glonass).size(), 3u);
    // The GLONASS lines count too, though they go to the other file.
    EXPECT_EQ(dump.lineCount, 4);
}

TEST(DumpMessageEPHEM1B, WithoutGlonassFileOnlyGpsLinesAreWritten) {
    const EphemerisDump withFile = Dump(true);
    const EphemerisDump withoutFile = Dump(false);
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
        ASSERT_EQ(cells.size(), 34u);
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
        for (size_t k = 0; k < std::size(decoded); ++k) {
            const double shown = std::stod(cells[13 + k]);
            // Fourteen significant digits.
            EXPECT_NEAR(shown, decoded[k], std::fabs(decoded[k]) * 1e-13) << "column " << 13 + k;
        }
        for (const Term& term : kTerms) {
            EXPECT_NEAR(std::stod(cells[term.column]), c.source.*term.value, term.scale)
                << "column " << term.column;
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

        const std::string& ax = cells[17];
        ASSERT_GT(ax.size(), 15u);
        EXPECT_EQ(ax.substr(ax.size() - 15), std::string(15, ' '));

        const int integers[][2] = {{0, r.week}, {2, r.P1},  {3, r.P2},    {4, r.P3},  {5, r.Bn},  {6, r.En},
                                   {7, r.tk},   {8, r.tb},  {20, r.P},    {21, r.ln}, {22, r.P4}, {23, r.n},
                                   {24, r.M},   {27, r.Nt}, {28, r.IODE}, {29, r.H}};
        for (const auto& [column, value] : integers)
            EXPECT_EQ(std::stoi(cells[size_t(column)]), value) << column;
        EXPECT_EQ(std::stoi(cells[23]), c.source.slot);
        EXPECT_EQ(std::stoi(cells[29]), c.source.channel);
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
    ScratchOutput main;
    ScratchOutput glonass;
    DumpMessageEPHEM1B handler;
    handler.SetGlonassFile(glonass.File());
    handler.WriteHeader(main.File());
    handler.WriteHeader(main.File());
    const std::vector<std::string> lines = SplitDumpLines(glonass.Contents());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(lines[0].rfind("%GLNweek\ttow\t", 0), 0u);
}
