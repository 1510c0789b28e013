/*
 * Checks that CZephNAVCONFIG1B decodes its payload: a fixed run of typed configuration fields,
 * with two counted lists (32-bit nav modes and one-byte mode precedences) placed between field 7
 * and field 12. The kFields table pairs each fixed field's wire position and type with its getter.
 * ValueFor gives every field a value its type holds exactly, and NavConfigPayload writes fields,
 * counts and lists in wire order, so each getter can be compared with what was written. The tests
 * then vary the list sizes, the form, the length field and the count byte to show which frames are
 * refused. They also show that a refused frame leaves every decoded value except the header as it
 * was.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephNAVCONFIG1B.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"

namespace {

// Wire types of the fixed fields; S16 and S32 values are written as the unsigned bits of the same
// width.
enum class FieldType { kU8, kU16, kS16, kS32, kF32, kF64 };

// One fixed payload field: its position in wire order, its type and the getter that reads it.
struct FieldCase {
    // NavConfigPayload splits the table on this number: 7 and below go before the lists, 12 and
    // above after them.
    int number;
    FieldType type;
    // The getter's result is widened to double, which holds every U8 to S32 value and every float
    // exactly, so EXPECT_EQ can compare it with ValueFor.
    double (*get)(const CZephNAVCONFIG1B&);
};

// Every fixed field in wire order; the two lists sit between fields 7 and 12.
const FieldCase kFields[] = {
    {1, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetMode2D()); }},
    {2, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.Get2DManualHt()); }},
    {3, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetValidInput2dHt()); }},
    {4, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetNdifIonoEnable()); }},
    {5, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetNdifTropoEnable()); }},
    {6, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.GetPdopLimit()); }},
    {7, FieldType::kS32, [](const CZephNAVCONFIG1B& m) { return double(m.GetMinNoOfSv()); }},
    {12, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.GetElevMaskDeg()); }},
    {13, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDGPSInEnabled()); }},
    {14, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDGPSInTropoEnable()); }},
    {15, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetRejectNonDGPSNavMode()); }},
    {16, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDGPSInNoTgd()); }},
    {17, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDGPSDualNavEnabled()); }},
    {18, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsSrcNoRTCMCode()); }},
    {19, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsSrcNoRTCMRTK()); }},
    {20, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsSrcNoQJV()); }},
    {21, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsSrcNoWAAS()); }},
    {22, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsSrcNoCMR()); }},
    {23, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsSrcNoRTK()); }},
    {24, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsSrcNoRTKQJV()); }},
    {25, FieldType::kS32, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsRTCMCodeMaxAgeSec()); }},
    {26, FieldType::kS32, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsQJVMaxAgeSec()); }},
    {27, FieldType::kS32, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsWAASMaxAgeSec()); }},
    {28, FieldType::kS32, [](const CZephNAVCONFIG1B& m) { return double(m.GetDgpsRTKMaxAgeSec()); }},
    {29, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetNoRTKNav()); }},
    {30, FieldType::kS32, [](const CZephNAVCONFIG1B& m) { return double(m.GetCaCodeSmoothingPeriod()); }},
    {31, FieldType::kS32, [](const CZephNAVCONFIG1B& m) { return double(m.GetIonoFreeSmoothingPeriod()); }},
    {32, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetRTKFixEnable()); }},
    {33, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.GetRTKSrchElevMaskDeg()); }},
    {34, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.GetRTKNavElevMaskDeg()); }},
    {35, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.GetL1PNavElevMaskDeg()); }},
    {36, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.GetRTKInMaxAge()); }},
    {37, FieldType::kU16, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsSiteId()); }},
    {38, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsBaseRTK()); }},
    {39, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsBaseDGPS()); }},
    {40, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsElevMaskDeg()); }},
    {41, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsDynamic()); }},
    {42, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsRtcmNoTgd()); }},
    {43, FieldType::kS16, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsRtkSourceType()); }},
    {44, FieldType::kS16, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsDGpsType()); }},
    {45, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsRtcm3GPSOn()); }},
    {46, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsRtcm3GlonassOn()); }},
    {47, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsRtcm3GalileoOn()); }},
    {48, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetBaseOptionsRtcm3HeightOn()); }},
    {49, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetPdFilter()); }},
    {50, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetDisableL1FallBack()); }},
    {51, FieldType::kF64, [](const CZephNAVCONFIG1B& m) { return double(m.GetRmsThresholdL1FallBack()); }},
    {52, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetCalculateNMEAGBS()); }},
    {53, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetVelocitySmooth()); }},
    {54, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetUseAdjustHt()); }},
    {55, FieldType::kF32, [](const CZephNAVCONFIG1B& m) { return double(m.GetAntennaAdjust()); }},
    {56, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetSetEnable()); }},
    {57, FieldType::kU8, [](const CZephNAVCONFIG1B& m) { return double(m.GetRtkDynamic()); }},
    {58, FieldType::kU16, [](const CZephNAVCONFIG1B& m) { return double(m.GetPhaseFilterOptionPosModel()); }},
    {59, FieldType::kU8,
     [](const CZephNAVCONFIG1B& m) { return double(m.GetPhaseFilterOptionQJVStaticSite()); }},
    {60, FieldType::kU8,
     [](const CZephNAVCONFIG1B& m) { return double(m.GetPhaseFilterOptionQJVOptionEnable()); }},
    {61, FieldType::kU8,
     [](const CZephNAVCONFIG1B& m) { return double(m.GetPhaseFilterOptionUsedAvgCodePhase()); }},
    {62, FieldType::kU8,
     [](const CZephNAVCONFIG1B& m) { return double(m.GetPhaseFilterOptionQJVReportAllSats()); }},
    {63, FieldType::kU8,
     [](const CZephNAVCONFIG1B& m) { return double(m.GetPhaseFilterOptionQJVDualOnly()); }},
    {64, FieldType::kU16, [](const CZephNAVCONFIG1B& m) { return double(m.GetRtkNavOptionPosModel()); }},
    {65, FieldType::kU8,
     [](const CZephNAVCONFIG1B& m) { return double(m.GetRtkNavOptionTimeSynchronized()); }},
    {66, FieldType::kU16, [](const CZephNAVCONFIG1B& m) { return double(m.GetRtkNavOptionMultipath()); }},
};

// A distinct value per field that the field's type holds exactly.
double ValueFor(const FieldCase& c) {
    // For example, field 1 (U8) gets 1, field 37 (U16) gets 0x1025, field 43 (S16) gets -143,
    // field 7 (S32) gets -100007, field 55 (F32) gets 55.5 and field 2 (F64) gets 2 * 1.25 - 1000
    // = -997.5. Each is exact in its type and differs from every other field of that type; no U8
    // number reaches 256.
    switch (c.type) {
        case FieldType::kU8:
            return c.number;
        case FieldType::kU16:
            return 0x1000 + c.number;
        case FieldType::kS16:
            return -(100 + c.number);
        case FieldType::kS32:
            return -(100000 + c.number);
        case FieldType::kF32:
            return c.number + 0.5;
        case FieldType::kF64:
            return c.number * 1.25 - 1000.0;
    }
    // Reached only for a type value outside the enum.
    return 0;
}

// Signed values pass through int16_t or int32_t first, so a negative number is written as its
// two's-complement bits, for example -143 as 0xFF71.
void WriteField(PayloadBuilder& b, const FieldCase& c) {
    const double v = ValueFor(c);
    switch (c.type) {
        case FieldType::kU8:
            b.U8(uint32_t(v));
            break;
        case FieldType::kU16:
            b.U16(uint32_t(v));
            break;
        case FieldType::kS16:
            b.U16(uint16_t(int16_t(v)));
            break;
        case FieldType::kS32:
            b.U32(uint32_t(int32_t(v)));
            break;
        case FieldType::kF32:
            b.F32(float(v));
            break;
        case FieldType::kF64:
            b.F64(v);
            break;
    }
}

// A countOverride of 0 or more replaces the mode count byte while the modes written stay as given,
// so the count can claim more entries than follow.
std::string NavConfigPayload(const std::vector<int32_t>& modes, const std::vector<uint8_t>& precedences,
                    int countOverride = -1) {
    PayloadBuilder b;
    for (const FieldCase& c : kFields) {
        // Order is fields 1 to 7, the mode count and modes, the precedence count and precedences,
        // then fields 12 onward.
        if (c.number <= 7) WriteField(b, c);
    }
    b.U8(countOverride >= 0 ? uint32_t(countOverride) : uint32_t(modes.size()));
    for (int32_t mode : modes) b.U32(uint32_t(mode));
    b.U8(uint32_t(precedences.size()));
    for (uint8_t p : precedences) b.U8(p);
    for (const FieldCase& c : kFields) {
        if (c.number >= 12) WriteField(b, c);
    }
    return b.Build();
}

std::string NavConfigFrame(const std::string& payload, uint8_t form = 0) {
    // Week 2250, time 86400000 ms and time quality 3 are fixed; only the form varies.
    return BuildFrame("[NAVCONFIG1B]", FrameHeader{2250, 86400000, form, 3}, payload);
}

TEST(CZephNAVCONFIG1BTest, PayloadSizeIsFixedPartPlusFourPerModePlusOnePerPrecedence) {
    const struct {
        std::vector<int32_t> modes;
        std::vector<uint8_t> precedences;
        size_t expected;
    } cases[] = {
        {{}, {}, 157},
        {{7, -2}, {1, 2, 3}, 168},
        {{1, 2, 3, 4, 5}, {9}, 178},
    };
    for (const auto& c : cases) {
        const std::string payload = NavConfigPayload(c.modes, c.precedences);
        ASSERT_EQ(payload.size(), c.expected);
        const std::string frame = NavConfigFrame(payload);
        CZephNAVCONFIG1B m;
        EXPECT_TRUE(m.Decode(frame.data(), int(frame.size())));
        // The length field counts the 9 header bytes plus the payload.
        EXPECT_EQ(m.GetLength(), c.expected + 9);
        EXPECT_EQ(m.GetNumNavModes(), c.modes.size());
        EXPECT_EQ(m.GetNumModePrecedence(), c.precedences.size());
    }
}

TEST(CZephNAVCONFIG1BTest, EveryFixedFieldReadsInWireOrder) {
    // One run has empty lists and one has full lists, so the fields after the lists are read from
    // positions that move with the list sizes.
    for (const auto& lists : {std::pair<std::vector<int32_t>, std::vector<uint8_t>>{{}, {}},
                              std::pair<std::vector<int32_t>, std::vector<uint8_t>>{{5, -6}, {4, 3, 2}}}) {
        const std::string frame = NavConfigFrame(NavConfigPayload(lists.first, lists.second));
        CZephNAVCONFIG1B m;
        ASSERT_TRUE(m.Decode(frame.data(), int(frame.size())));
        for (const FieldCase& c : kFields) EXPECT_EQ(c.get(m), ValueFor(c)) << "field " << c.number;
    }
}

TEST(CZephNAVCONFIG1BTest, ListsHoldTheirEntriesAndRefuseIndicesOutside) {
    // 0x01020304 has four different bytes, so reading a mode in the wrong byte order would show;
    // -70000 checks the sign.
    const std::string frame = NavConfigFrame(NavConfigPayload({0x01020304, -70000}, {9, 8, 7}));
    CZephNAVCONFIG1B m;
    ASSERT_TRUE(m.Decode(frame.data(), int(frame.size())));
    EXPECT_EQ(m.GetNavMode(0), 0x01020304);
    EXPECT_EQ(m.GetNavMode(1), -70000);
    EXPECT_EQ(m.GetModePrecedence(0), 9);
    EXPECT_EQ(m.GetModePrecedence(2), 7);
    // Indices must run from 0 to the count minus one: a negative index, one too large, or any
    // index on a message that never decoded throws std::invalid_argument.
    EXPECT_THROW(m.GetNavMode(2), std::invalid_argument);
    EXPECT_THROW(m.GetNavMode(-1), std::invalid_argument);
    EXPECT_THROW(m.GetModePrecedence(3), std::invalid_argument);
    EXPECT_THROW(CZephNAVCONFIG1B().GetNavMode(0), std::invalid_argument);
}

TEST(CZephNAVCONFIG1BTest, AnyFormDecodesTheSameLayout) {
    // Forms 0, 1, 7 and 15 all decode with the same layout; the form is stored in the header but
    // does not change how the payload is read.
    for (uint8_t form : {0, 1, 7, 15}) {
        const std::string frame = NavConfigFrame(NavConfigPayload({42}, {1}), form);
        CZephNAVCONFIG1B m;
        ASSERT_TRUE(m.Decode(frame.data(), int(frame.size()))) << int(form);
        EXPECT_EQ(m.GetForm(), form);
        EXPECT_EQ(m.GetNavMode(0), 42);
    }
}

TEST(CZephNAVCONFIG1BTest, LengthFieldMustCoverBothLists) {
    const std::vector<int32_t> modes = {1, 2};
    const std::vector<uint8_t> precedences = {3, 4, 5};
    const std::string full = NavConfigPayload(modes, precedences);
    // NavConfigPayload lengths around the 168 bytes the lists need; longer payloads carry trailing bytes.
    const struct {
        size_t payloadLength;
        bool decodes;
    } cases[] = {{0, false}, {156, false}, {157, false}, {167, false}, {168, true}, {175, true}};
    // Below 157 even the fixed part is cut. 157 to 167 fall short of the 157 + 11 bytes that
    // counts of 2 and 3 call for, 168 is exact, and 175 adds seven trailing 0x5A bytes that are
    // ignored.
    for (const auto& c : cases) {
        std::string payload = full;
        // resize truncates a longer payload and pads a shorter one with 0x5A.
        payload.resize(c.payloadLength, '\x5A');
        const std::string frame = NavConfigFrame(payload);
        CZephNAVCONFIG1B m;
        EXPECT_EQ(m.Decode(frame.data(), int(frame.size())), c.decodes) << c.payloadLength;
    }
}

TEST(CZephNAVCONFIG1BTest, CountThatOverrunsThePayloadIsRefused) {
    // 255 modes announced, 2 present: the length field cannot cover them.
    const std::string frame = NavConfigFrame(NavConfigPayload({1, 2}, {}, 255));
    CZephNAVCONFIG1B m;
    EXPECT_FALSE(m.Decode(frame.data(), int(frame.size())));
    // The refused frame leaves the mode count at its constructed 0.
    EXPECT_EQ(m.GetNumNavModes(), 0);
}

TEST(CZephNAVCONFIG1BTest, RefusedFrameChangesOnlyTheHeader) {
    const std::string good = NavConfigFrame(NavConfigPayload({11}, {2}));
    CZephNAVCONFIG1B m;
    ASSERT_TRUE(m.Decode(good.data(), int(good.size())));
    std::string shortPayload = NavConfigPayload({}, {});
    shortPayload.pop_back();
    // The bad payload is one byte short of the 157 fixed bytes, and its header carries a new week,
    // time and form.
    const std::string bad = BuildFrame("[NAVCONFIG1B]", FrameHeader{999, 1234, 2, 1}, shortPayload);
    EXPECT_FALSE(m.Decode(bad.data(), int(bad.size())));
    // The header is stored before the payload is refused; the fields, the mode count and the list
    // entries keep what the good frame gave.
    EXPECT_EQ(m.GetWeek(), 999);
    EXPECT_EQ(m.GetTowMs(), 1234u);
    EXPECT_EQ(m.GetNumNavModes(), 1);
    EXPECT_EQ(m.GetNavMode(0), 11);
    for (const FieldCase& c : kFields) EXPECT_EQ(c.get(m), ValueFor(c)) << "field " << c.number;
}

TEST(CZephNAVCONFIG1BTest, TruncatedOrDamagedFramesNeverReadOutOfBounds) {
    const std::string fixtures[] = {NavConfigFrame(NavConfigPayload({}, {})), NavConfigFrame(NavConfigPayload({1, -2, 3}, {4, 5}))};
    for (const std::string& fixture : fixtures) {
        // needed is the frame without its 7-byte trailer. Decode only uses the bytes before the
        // star, so any cut that keeps them decodes and any shorter cut is refused.
        const int needed = int(fixture.size()) - kFrameTrailerSize;
        // ForEachDamagedFrame calls back with one buffer and length per variant of the fixture;
        // only the shortened variants have an outcome fixed by their length.
        ForEachDamagedFrame(fixture, [&](const char* data, int length) {
            CZephNAVCONFIG1B m;
            const bool decoded = m.Decode(data, length);
            if (length < int(fixture.size())) {
                EXPECT_EQ(decoded, length >= needed) << "truncated to " << length;
            }
            if (decoded) {
                // Whatever the damage, an accepted frame's length field covers 9 header bytes, 157
                // fixed bytes, 4 per mode and 1 per precedence; with three modes and two
                // precedences that is 9 + 157 + 12 + 2 = 180.
                EXPECT_LE(int(m.GetNumNavModes()) * 4 + m.GetNumModePrecedence() + 157 + 9,
                          int(m.GetLength()));
            }
        });
    }
}

}  // namespace
