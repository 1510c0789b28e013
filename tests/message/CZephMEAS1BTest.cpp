/*
 * Tests the measurement decoders CZephMEAS1B, CZephMEAS2B and CZephMEAS3B; the latter two are also
 * driven through a CZephMEAS1B pointer. All of them are built on one GlonassChannelTable owned by
 * the fixture. MeasTestFrame wraps payloads of three shapes: the packed satellite-and-signal form
 * from PackedPayload, 15-byte legacy records from LegacyMeasPayload, and 20-byte "[MEAS2B]"
 * records from Meas2Payload. Each test decodes a frame and reads back MeasBlock entries. The
 * checks cover scaling, signed fields and invalid markers, measurement types and wavelengths, the
 * channel counter, the 100-block cap, and short, refused or damaged frames that must be rejected
 * without throwing or reading outside the buffer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephMEAS1B.h"
#include "message/CZephMEAS2B.h"
#include "message/CZephMEAS3B.h"
#include "message/GlonassChannelTable.h"
#include "tests/support/CarrierWavelengths.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"

namespace {

// --- record payloads ---

struct Record20 {
    // The seven one-byte fields, written first and in this order by Meas2Payload: flags, channel,
    // PRN, type, Costas ratio, C/N0 byte, slip count.
    uint8_t flags, channel, prn, type, costas, cn0Byte, slip;
    uint32_t rangeCm;
    int32_t phase, doppler;
    // The record's last byte. For GLONASS types, "[MEAS2B]" turns it into a channel (see
    // TwentyByteRecordWavelengthByTypeAndIndex).
    uint8_t waveLenIdx;
};

// Writes the 5-byte prefix, which is the record count as one byte and then the time slew. Each
// record follows as 20 bytes: seven single bytes, then range, phase and Doppler as 32-bit words,
// then the wavelength index.
std::string Meas2Payload(uint32_t timeSlew, const std::vector<Record20>& records) {
    PayloadBuilder p;
    p.U8(uint32_t(records.size())).U32(timeSlew);
    for (const Record20& r : records) {
        p.U8(r.flags).U8(r.channel).U8(r.prn).U8(r.type).U8(r.costas).U8(r.cn0Byte).U8(r.slip);
        p.U32(r.rangeCm).U32(uint32_t(r.phase)).U32(uint32_t(r.doppler)).U8(r.waveLenIdx);
    }
    return p.Build();
}

// A payload of count (announced) followed by payloadSize - 5 record bytes.
std::string RecordsOfSize(uint8_t count, size_t payloadSize) {
    std::string payload = PayloadBuilder().U8(count).U32(7).Build();
    // The filler cycles through 1 to 7 and is never zero; callers care only about the total size
    // relative to what the count byte announces.
    for (size_t i = payload.size(); i < payloadSize; ++i) payload += char(i % 7 + 1);
    return payload;
}

// Each test gets its own channel table, and every decoder in the test is built on it, so a slot
// change made here shows in the next decode.
class CZephMEAS1BTest : public ::testing::Test {
  protected:
    GlonassChannelTable glonassChannels;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Constants and classification

TEST_F(CZephMEAS1BTest, GpsCarrierWavelengths) {
    // The decoder's GPS wavelength constants must match the support constants that the other tests
    // use to compute expected phases.
    EXPECT_DOUBLE_EQ(kGpsL1Wavelength, kLambdaL1);
    EXPECT_DOUBLE_EQ(kGpsL2Wavelength, kLambdaL2);
    EXPECT_DOUBLE_EQ(kGpsL5Wavelength, kLambdaL5);
}

TEST_F(CZephMEAS1BTest, SatelliteNumbersClassify) {
    struct Row {
        uint8_t number;
        bool stored;
        uint8_t constType;
        uint8_t prn;
    };
    // The rows fix the numbering. 1–37 are GPS with the number as PRN. 38–61 are GLONASS slots
    // 1–24 (number minus 37). 62–111 are constellation 1 with PRN 49–98 (number minus 13) but are
    // not stored. 120–138 are SBAS with the number as PRN. 0, 112–119 and 139 and up are not
    // stored.
    const Row rows[] = {
        {1, true, 0, 1},     {37, true, 0, 37},   {38, true, 3, 1},    {61, true, 3, 24}, {62, false, 1, 49},
        {111, false, 1, 98}, {120, true, 2, 120}, {138, true, 2, 138}, {0, false, 0, 0},  {112, false, 0, 0},
        {119, false, 0, 0},  {139, false, 0, 0},  {255, false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.number));
        const MeasSatellite sat = CZephMEAS1B::ClassifySatellite(r.number);
        EXPECT_EQ(sat.stored, r.stored);
        // For unstored numbers outside 62–111, the constellation and PRN are left unchecked.
        if (r.stored || r.number == 62 || r.number == 111) {
            EXPECT_EQ(sat.constType, r.constType);
            EXPECT_EQ(sat.prn, r.prn);
        }
    }
}

TEST_F(CZephMEAS1BTest, ConstructorsSetNamesAndEmptyArray) {
    CZephMEAS1B m1(glonassChannels);
    CZephMEAS2B m2(glonassChannels);
    CZephMEAS3B m3(glonassChannels);
    EXPECT_STREQ(m1.GetFrameName(), "[MEAS1B]");
    EXPECT_STREQ(m2.GetFrameName(), "[MEAS2B]");
    EXPECT_STREQ(m3.GetFrameName(), "[MEAS3B]");
    EXPECT_EQ(m1.GetNumMeasBlocks(), 0);
    // With no blocks, even index 0 is out of range and throws.
    EXPECT_THROW(m1.GetMeasBlock(0), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Packed form: values

TEST_F(CZephMEAS1BTest, PackedRangeAndPhaseFromCoarseAndFineParts) {
    // Coarse range 200000 in 100 m steps gives 20,000,000 m, and fine range 1234 cm adds 12.34 m.
    // Phase 256 is one cycle in 1/256-cycle units, and the carrier phase adds the range in L1
    // cycles to it.
    const std::string frame = MeasTestFrame(
        "[MEAS1B]", 2, PackedPayload({{5, 200000, 0, {{ExtWord(0, 0, 45, 3), 1234, PhaseDoppler(256, 0)}}}}));
    CZephMEAS1B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(meas, frame));
    EXPECT_EQ(meas.GetMeasForm(), 2);
    EXPECT_EQ(meas.GetWeek(), 2250);
    EXPECT_EQ(meas.GetTowMs(), 345600000u);
    EXPECT_EQ(meas.GetTimeSlew(), 0u);
    ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
    const MeasBlock& m = meas.GetMeasBlock(0);
    EXPECT_DOUBLE_EQ(m.GetPseudorange(), 20000012.34);
    EXPECT_DOUBLE_EQ(m.GetCarrierPhase(), 1.0 + 20000012.34 / kLambdaL1);
    EXPECT_EQ(m.GetPrValid(), 1);
    EXPECT_EQ(m.GetCpValid(), 1);
    EXPECT_EQ(m.GetDpValid(), 1);
    EXPECT_EQ(m.GetPRN(), 5);
    EXPECT_EQ(m.GetMeasType(), 0);
    EXPECT_EQ(m.GetConstType(), 0);
    EXPECT_EQ(m.GetChannel(), 0);
    // ExtWord carries C/N0 45 and slip count 3 next to frequency and code; the packed form leaves
    // the Costas ratio and the legacy half-cycle fields at zero.
    EXPECT_FLOAT_EQ(m.GetCN0(), 45.0f);
    EXPECT_EQ(m.GetSlipCount(), 3);
    EXPECT_EQ(m.GetCostasRatio(), 0.0f);
    EXPECT_EQ(m.GetHalfRes(), 0);
    EXPECT_EQ(m.GetHalfAdj(), 0);
}

TEST_F(CZephMEAS1BTest, PackedSignedFieldsAndInvalidMarkers) {
    struct Row {
        const char* what;
        uint32_t coarseDoppler;
        uint16_t fine;
        uint32_t phase;
        uint32_t doppler;
        uint8_t prValid, cpValid, dpValid;
        double range;        // m, 0 when invalid
        double phaseCycles;  // the phase field's own part
        double dopplerMps;   // before division by the wavelength
    };
    const double base = 10000000.0;  // coarse 100000
    // The rows fix the signed layouts. Coarse Doppler is 9-bit two's complement in 10 m/s steps
    // (0x1FF is -1, 0x100 is -256). Fine Doppler is 12-bit in 0.005 m/s steps, with 0x800 invalid.
    // Fine range is 16-bit in centimetres, with 0x8000 invalid. Phase is 20-bit in 1/256 cycle,
    // with 0x80000 invalid. Coarse and fine Doppler add: 3 × 10 − 0.005.
    const Row rows[] = {
        {"coarse Doppler 0x1FF is -10", 0x1FF, 0, 0, 0, 1, 1, 1, base, 0, -10.0},
        {"coarse Doppler 0x100 is -2560", 0x100, 0, 0, 0, 1, 1, 1, base, 0, -2560.0},
        {"coarse Doppler 0x0FF is 2550", 0x0FF, 0, 0, 0, 1, 1, 1, base, 0, 2550.0},
        {"Doppler 200 is 1 m/s", 0, 0, 0, 200, 1, 1, 1, base, 0, 1.0},
        {"Doppler 0x7FF", 0, 0, 0, 0x7FF, 1, 1, 1, base, 0, 2047 * 0.005},
        {"Doppler 0xFFF is -0.005", 3, 0, 0, 0xFFF, 1, 1, 1, base, 0, 30.0 - 0.005},
        {"Doppler 0x801", 0, 0, 0, 0x801, 1, 1, 1, base, 0, -2047 * 0.005},
        {"Doppler 0x800 invalid", 5, 0, 0, 0x800, 1, 1, 0, base, 0, 0.0},
        {"fine 0x7FFF", 0, 0x7FFF, 0, 0, 1, 1, 1, base + 327.67, 0, 0.0},
        {"fine 0xFFFF is -1 cm", 0, 0xFFFF, 0, 0, 1, 1, 1, base - 0.01, 0, 0.0},
        {"fine 0x8001", 0, 0x8001, 0, 0, 1, 1, 1, base - 327.67, 0, 0.0},
        {"fine 0x8000 invalid", 0, 0x8000, 256, 0, 0, 0, 1, 0.0, 0, 0.0},
        {"phase 0xFFF00 is -1 cycle", 0, 0, 0xFFF00, 0, 1, 1, 1, base, -1.0, 0.0},
        {"phase 0x7FFFF", 0, 0, 0x7FFFF, 0, 1, 1, 1, base, 0x7FFFF / 256.0, 0.0},
        {"phase 0x80000 invalid", 0, 0, 0x80000, 0, 1, 0, 1, base, 0, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string frame = MeasTestFrame(
            "[MEAS3B]", 0,
            PackedPayload(
                {{9, 100000, r.coarseDoppler, {{ExtWord(0, 0), r.fine, PhaseDoppler(r.phase, r.doppler)}}}}));
        CZephMEAS3B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, frame));
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        const MeasBlock& m = meas.GetMeasBlock(0);
        EXPECT_EQ(m.GetPrValid(), r.prValid);
        EXPECT_EQ(m.GetCpValid(), r.cpValid);
        EXPECT_EQ(m.GetDpValid(), r.dpValid);
        EXPECT_NEAR(m.GetPseudorange(), r.range, 1e-6);
        // Phase is expected only when valid, as its own part plus the range in L1 cycles. An
        // invalid fine range also clears it, even with phase 256.
        const double phase = r.cpValid ? r.phaseCycles + r.range / kLambdaL1 : 0.0;
        EXPECT_NEAR(m.GetCarrierPhase(), phase, 1e-6);
        // Doppler reads in cycles per second: the m/s value divided by the L1 wavelength.
        EXPECT_NEAR(m.GetDoppler(), r.dopplerMps / kLambdaL1, 1e-9);
    }
}

TEST_F(CZephMEAS1BTest, InvalidFineRangeClearsWhatAnEarlierFrameLeftInTheRecord) {
    CZephMEAS1B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(
        meas, MeasTestFrame("[MEAS1B]", 2,
                            PackedPayload({{3, 200000, 0, {{ExtWord(0, 0), 1234, PhaseDoppler(256, 0)}}}}))));
    ASSERT_GT(meas.GetMeasBlock(0).GetCarrierPhase(), 0.0);

    // The same decoder now gets the invalid fine-range marker for the same signal. The range and
    // phase must go to zero rather than keep the first frame's values.
    ASSERT_TRUE(DecodeExact(
        meas,
        MeasTestFrame("[MEAS1B]", 2,
                      PackedPayload({{3, 200000, 0, {{ExtWord(0, 0), 0x8000, PhaseDoppler(256, 0)}}}}))));
    const MeasBlock& m = meas.GetMeasBlock(0);
    EXPECT_EQ(m.GetPrValid(), 0);
    EXPECT_EQ(m.GetPseudorange(), 0.0);
    EXPECT_EQ(m.GetCarrierPhase(), 0.0);
}

TEST_F(CZephMEAS1BTest, PackedMeasurementTypesAndWavelengths) {
    // Slot 2 defaults to channel -4, slot 8 to channel 6.
    struct Row {
        const char* what;
        uint8_t number;
        unsigned freq, code;
        int type;  // -1: not stored
        uint8_t prn, constType;
        double wavelength;
    };
    // GPS L1 codes 0/1 give types 0/1, L2 gives 3/2 and L5 gives 4/5. GLONASS G1 gives 6/8 and G2
    // gives 7/9. SBAS stores only L1 code 0, as type 0. Any other frequency or code, and numbers
    // 62–111 such as 70, produce no block.
    const Row rows[] = {
        {"GPS L1 C/A", 12, 0, 0, 0, 12, 0, kLambdaL1},
        {"GPS L1 P", 12, 0, 1, 1, 12, 0, kLambdaL1},
        {"GPS L2 code 0", 12, 1, 0, 3, 12, 0, kLambdaL2},
        {"GPS L2 code 1", 12, 1, 1, 2, 12, 0, kLambdaL2},
        {"GPS L5 code 0", 12, 2, 0, 4, 12, 0, kLambdaL5},
        {"GPS L5 code 1", 12, 2, 1, 5, 12, 0, kLambdaL5},
        {"GPS frequency 3", 12, 3, 0, -1, 0, 0, 0},
        {"GPS code 2", 12, 0, 2, -1, 0, 0, 0},
        {"GLONASS G1 code 0, slot 2", 39, 0, 0, 6, 2, 3, LambdaG1(-4)},
        {"GLONASS G1 code 1, slot 2", 39, 0, 1, 8, 2, 3, LambdaG1(-4)},
        {"GLONASS G2 code 0, slot 8", 45, 1, 0, 7, 8, 3, LambdaG2(6)},
        {"GLONASS G2 code 1, slot 8", 45, 1, 1, 9, 8, 3, LambdaG2(6)},
        {"GLONASS frequency 2", 45, 2, 0, -1, 0, 0, 0},
        {"SBAS L1", 133, 0, 0, 0, 133, 2, kLambdaL1},
        {"SBAS L1 code 1", 133, 0, 1, -1, 0, 0, 0},
        {"SBAS L2", 133, 1, 0, -1, 0, 0, 0},
        {"further constellation", 70, 0, 0, -1, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string frame =
            MeasTestFrame("[MEAS1B]", 2, PackedPayload({OneSignal(r.number, ExtWord(r.freq, r.code))}));
        CZephMEAS1B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, frame));
        if (r.type < 0) {
            EXPECT_EQ(meas.GetNumMeasBlocks(), 0);
            continue;
        }
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        const MeasBlock& m = meas.GetMeasBlock(0);
        EXPECT_EQ(m.GetMeasType(), r.type);
        EXPECT_EQ(m.GetPRN(), r.prn);
        EXPECT_EQ(m.GetConstType(), r.constType);
        // The expected phase is the range alone in cycles, 10,000,000 m over the signal's
        // wavelength, so this checks which wavelength was chosen, including the GLONASS slot
        // channel.
        EXPECT_NEAR(m.GetCarrierPhase(), 10000000.0 / r.wavelength, 1e-6);
    }
}

TEST_F(CZephMEAS1BTest, GlonassSignalsUseTheSlotsCurrentChannel) {
    // Number 38 is GLONASS slot 1; with its default channel, the expected G1 frequency is 1602
    // MHz.
    const std::string frame = MeasTestFrame("[MEAS3B]", 0, PackedPayload({OneSignal(38, ExtWord(0, 0))}));
    CZephMEAS3B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(meas, frame));
    EXPECT_NEAR(meas.GetMeasBlock(0).GetCarrierPhase(), 10000000.0 / (kSpeedOfLight / 1602e6), 1e-6);

    // Moving slot 1 to channel 1 shifts G1 by 0.5625 MHz. Decoding the same frame again must pick
    // that up, so the table is read at decode time.
    glonassChannels.UpdateSlotChannel(1, 1);
    ASSERT_TRUE(DecodeExact(meas, frame));
    EXPECT_NEAR(meas.GetMeasBlock(0).GetCarrierPhase(), 10000000.0 / (kSpeedOfLight / 1602.5625e6), 1e-6);
}

TEST_F(CZephMEAS1BTest, SignalWordLayoutDependsOnForm) {
    // Bit 15 and bit 12 belong to the frequency and code in form 1 (giving none of the known
    // combinations), to the half-cycle and phase-quality flags later.
    const uint16_t flagged = uint16_t(0x8000 | 0x1000 | 1 << 10 | 33 << 4 | 2);
    const uint16_t plain = Form1Word(1, 1, 33, 2);
    struct Row {
        const char* name;
        uint8_t form;
        uint16_t word;
        int type;
        uint8_t halfCycAdj, carPhQual;
    };
    // The flagged word yields no block in "[MEAS1B]" form 1. In form 2 it reads as type 1 with
    // both flags set, and "[MEAS3B]" reads it that way in forms 0 and 1 too. The plain word gives
    // type 2 in both "[MEAS1B]" forms.
    const Row rows[] = {
        {"[MEAS1B]", 1, flagged, -1, 0, 0}, {"[MEAS1B]", 1, plain, 2, 0, 0},
        {"[MEAS1B]", 2, flagged, 1, 1, 1},  {"[MEAS1B]", 2, plain, 2, 0, 0},
        {"[MEAS3B]", 0, flagged, 1, 1, 1},  {"[MEAS3B]", 1, flagged, 1, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " form " + std::to_string(r.form) + " word " +
                     std::to_string(r.word));
        const std::string frame = MeasTestFrame(r.name, r.form, PackedPayload({OneSignal(4, r.word)}));
        // Character 5 of the frame name ('1', '2' or '3') picks the decoder class.
        std::unique_ptr<CZephMEAS1B> meas =
            r.name[5] == '3' ? std::make_unique<CZephMEAS3B>(glonassChannels) : std::make_unique<CZephMEAS1B>(glonassChannels);
        ASSERT_TRUE(DecodeExact(*meas, frame));
        if (r.type < 0) {
            EXPECT_EQ(meas->GetNumMeasBlocks(), 0);
            continue;
        }
        ASSERT_EQ(meas->GetNumMeasBlocks(), 1);
        const MeasBlock& m = meas->GetMeasBlock(0);
        EXPECT_EQ(m.GetMeasType(), r.type);
        EXPECT_EQ(m.GetHalfCycAdj(), r.halfCycAdj);
        EXPECT_EQ(m.GetCarPhQual(), r.carPhQual);
        EXPECT_FLOAT_EQ(m.GetCN0(), 33.0f);
        EXPECT_EQ(m.GetSlipCount(), 2);
    }
}

// ---------------------------------------------------------------------------------------------
// Packed form: walking the satellites

TEST_F(CZephMEAS1BTest, ChannelCounterMovesPerSatelliteAndPerSecondFrequency) {
    const uint32_t c = 100000;
    const std::string twoDual = PackedPayload(
        {{5, c, 0, {{ExtWord(0, 0)}, {ExtWord(1, 0)}}}, {7, c, 0, {{ExtWord(0, 0)}, {ExtWord(1, 1)}}}});
    // Unstored satellites and signals: the further constellation, an SBAS L2 and a GLONASS
    // third frequency still count as satellites but not as second frequencies.
    const std::string mixed = PackedPayload({
        {3, c, 0, {{ExtWord(0, 0)}}},
        {112, c, 0, {{ExtWord(1, 0)}}},
        {9, c, 0, {{ExtWord(2, 1)}, {ExtWord(0, 0)}}},
        {120, c, 0, {{ExtWord(1, 0)}, {ExtWord(0, 0)}}},
        {40, c, 0, {{ExtWord(2, 0)}, {ExtWord(1, 1)}}},
    });
    struct Row {
        const char* what;
        std::string payload;
        std::vector<int> channels;
        std::vector<int> prns;
    };
    // First row: PRN 5's L1 is on 0 and its L2 on 1, then PRN 7's L1 is on 2 and its L2 on 3, so
    // both a new satellite and a second frequency advance the channel by one. Second row: PRN 9's
    // L5 and L1 both sit on 3, so a third frequency shares its satellite's channel. SBAS 120 lands
    // on 4, and GLONASS number 40 (slot 3) puts its G2 code-1 signal on 6.
    const Row rows[] = {
        {"two GPS satellites with L1 and L2", twoDual, {0, 1, 2, 3}, {5, 5, 7, 7}},
        {"skipped satellites and signals", mixed, {0, 3, 3, 4, 6}, {3, 9, 9, 120, 3}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        CZephMEAS3B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, MeasTestFrame("[MEAS3B]", 0, r.payload)));
        ASSERT_EQ(meas.GetNumMeasBlocks(), r.channels.size());
        for (size_t i = 0; i < r.channels.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(meas.GetMeasBlock(int(i)).GetChannel(), r.channels[i]);
            EXPECT_EQ(meas.GetMeasBlock(int(i)).GetPRN(), r.prns[i]);
        }
    }
}

TEST_F(CZephMEAS1BTest, UnstoredSatellitesAreSkippedInFull) {
    // Each unstored satellite, with its coarse part and both signals, must be stepped over so the
    // next satellite's range reads correctly. It still moves the channel counter, so PRN 4 lands
    // on channel 1.
    for (uint8_t number : {0, 62, 111, 112, 119, 139, 255}) {
        SCOPED_TRACE(int(number));
        const std::string payload = PackedPayload({
            {number, 123, 0x1FF, {{ExtWord(0, 0), 0x1111, 0x22222222}, {ExtWord(1, 1), 0x3333, 0x44444444}}},
            {4, 200000, 0, {{ExtWord(0, 0), 1234, PhaseDoppler(256, 0)}}},
        });
        CZephMEAS1B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, MeasTestFrame("[MEAS1B]", 1, payload)));
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        EXPECT_EQ(meas.GetMeasBlock(0).GetPRN(), 4);
        EXPECT_DOUBLE_EQ(meas.GetMeasBlock(0).GetPseudorange(), 20000012.34);
        EXPECT_EQ(meas.GetMeasBlock(0).GetChannel(), 1);
    }
}

TEST_F(CZephMEAS1BTest, SignalsBeyondOneHundredAreDropped) {
    // Seven satellites of 15 L1 signals: 105 signals, fine range = signal index in cm.
    std::vector<PackedSatellite> sats;
    uint16_t index = 0;
    for (uint8_t s = 0; s < 7; ++s) {
        PackedSatellite sat{uint8_t(s + 1), 100000, 0, {}};
        // The fine range of each signal is its running index in centimetres.
        for (int i = 0; i < 15; ++i) sat.signals.push_back({ExtWord(0, 0), index++, 0});
        sats.push_back(sat);
    }
    CZephMEAS1B meas(glonassChannels);
    bool decoded = false;
    // Decoding must neither throw nor fail; signals past the 100th are dropped without refusing
    // the frame.
    EXPECT_NO_THROW(decoded = DecodeExact(meas, MeasTestFrame("[MEAS1B]", 2, PackedPayload(sats))));
    EXPECT_TRUE(decoded);
    ASSERT_EQ(meas.GetNumMeasBlocks(), 100);
    // Block 99 is signal index 99, 99 cm above 10,000,000 m. It belongs to the seventh satellite,
    // whose signals are indexes 90 to 104.
    EXPECT_NEAR(meas.GetMeasBlock(99).GetPseudorange(), 10000000.99, 1e-6);
    EXPECT_EQ(meas.GetMeasBlock(99).GetPRN(), 7);
    // The index check holds at both ends: 100 and -1 both throw.
    EXPECT_THROW(meas.GetMeasBlock(100), std::invalid_argument);
    EXPECT_THROW(meas.GetMeasBlock(-1), std::invalid_argument);
}

TEST_F(CZephMEAS1BTest, PackedFrameShorterThanItsBlocksIsRefused) {
    const std::string payload = PackedPayload({
        {6,
         150000,
         4,
         {{ExtWord(0, 0), 10, PhaseDoppler(512, 7)}, {ExtWord(1, 0), 20, PhaseDoppler(256, 9)}}},
        {44, 160000, 8, {{ExtWord(0, 1), 30, PhaseDoppler(768, 3)}}},
    });
    // Every cut of the payload, with a length field that agrees: the walk runs past the end.
    for (size_t cut = 0; cut < payload.size(); ++cut) {
        SCOPED_TRACE(cut);
        CZephMEAS3B meas(glonassChannels);
        // Each cut also shortens L to match, so the refusal comes from the satellite walk running
        // past the payload's end.
        EXPECT_FALSE(DecodeExact(meas, MeasTestFrame("[MEAS3B]", 0, payload.substr(0, cut))));
    }
    // The length field bounds the payload even when more bytes follow it.
    std::string shortLength = MeasTestFrame("[MEAS3B]", 0, payload);
    shortLength[8] = char(9 + payload.size() - 1);  // L low byte, behind the 8-byte name
    CZephMEAS3B meas(glonassChannels);
    // Decoding must stop where L says, even though the buffer still holds the whole payload.
    EXPECT_FALSE(DecodeExact(meas, shortLength));
    // The whole frame, but only as many bytes as the caller hands over.
    const std::string whole = MeasTestFrame("[MEAS3B]", 0, payload);
    EXPECT_TRUE(DecodeExact(meas, whole));
    // The decoder just refused above accepts the whole frame, then refuses the same bytes offered
    // one short, so the caller's length bounds the read as well as L.
    EXPECT_FALSE(DecodeExact(meas, whole, 8 + 9 + payload.size() - 1));
}

// ---------------------------------------------------------------------------------------------
// Legacy form

TEST_F(CZephMEAS1BTest, LegacyRecordsAreStoredUnscaled) {
    const std::string payload = LegacyMeasPayload(
        0xA1B2C3D4u,
        {{0x07, 3, 17, 0, 150, 44, 9, 2000001234u, -5000}, {0x02, 4, 40, 7, 1, 2, 0, 1, 0x7FFFFFFF}});
    CZephMEAS1B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(meas, MeasTestFrame("[MEAS1B]", 0, payload)));
    EXPECT_EQ(meas.GetMeasForm(), 0);
    EXPECT_EQ(meas.GetTimeSlew(), 0xA1B2C3D4u);
    ASSERT_EQ(meas.GetNumMeasBlocks(), 2);
    const MeasBlock& a = meas.GetMeasBlock(0);
    // Flags 0x07 give prValid 1, half-res 2 and half-adj 4: bits 1 and 2 are stored masked in
    // place, not shifted down.
    EXPECT_EQ(a.GetPrValid(), 1);
    EXPECT_EQ(a.GetHalfRes(), 2);
    EXPECT_EQ(a.GetHalfAdj(), 4);
    EXPECT_EQ(a.GetChannel(), 3);
    EXPECT_EQ(a.GetPRN(), 17);
    EXPECT_EQ(a.GetMeasType(), 0);
    EXPECT_EQ(a.GetCostasRatio(), 150.0f);
    EXPECT_EQ(a.GetCN0(), 44.0f);
    EXPECT_EQ(a.GetSlipCount(), 9);
    // Legacy values stay raw. Range and phase come back as the record's integers, Doppler reads 0,
    // the wavelength index reads 255, and phase and Doppler are both marked valid.
    EXPECT_EQ(a.GetPseudorange(), 2000001234.0);
    EXPECT_EQ(a.GetCarrierPhase(), -5000.0);
    EXPECT_EQ(a.GetDoppler(), 0.0);
    EXPECT_EQ(a.GetWaveLenIdx(), 255);
    EXPECT_EQ(a.GetCpValid(), 1);
    EXPECT_EQ(a.GetDpValid(), 1);
    EXPECT_EQ(a.GetHalfCycAdj(), 0);
    EXPECT_EQ(a.GetCarPhQual(), 0);
    const MeasBlock& b = meas.GetMeasBlock(1);
    EXPECT_EQ(b.GetPrValid(), 0);
    EXPECT_EQ(b.GetHalfRes(), 2);
    EXPECT_EQ(b.GetHalfAdj(), 0);
    EXPECT_EQ(b.GetMeasType(), 7);
    // The type-7 record with PRN 40 reads constellation 3, and its phase 0x7FFFFFFF is kept as
    // 2147483647.
    EXPECT_EQ(b.GetConstType(), 3);
    EXPECT_EQ(b.GetCarrierPhase(), 2147483647.0);
}

TEST_F(CZephMEAS1BTest, RecordLengthChecksCountTheFiveBytePrefix) {
    struct Row {
        const char* name;
        size_t payloadSize;
        bool decoded;
    };
    // Ten records: 5 + 10 x 15 and 5 + 10 x 20 payload bytes.
    const Row rows[] = {
        {"[MEAS1B]", 155, true}, {"[MEAS1B]", 154, false}, {"[MEAS1B]", 150, false}, {"[MEAS1B]", 149, false},
        {"[MEAS2B]", 205, true}, {"[MEAS2B]", 204, false}, {"[MEAS2B]", 200, false}, {"[MEAS2B]", 4, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.payloadSize));
        std::unique_ptr<CZephMEAS1B> meas =
            r.name[5] == '2' ? std::make_unique<CZephMEAS2B>(glonassChannels) : std::make_unique<CZephMEAS1B>(glonassChannels);
        // Each row uses a fresh decoder, so a refused frame must leave zero blocks. Four bytes
        // cannot hold even the 5-byte prefix.
        EXPECT_EQ(DecodeExact(*meas, MeasTestFrame(r.name, 0, RecordsOfSize(10, r.payloadSize))), r.decoded);
        EXPECT_EQ(meas->GetNumMeasBlocks(), r.decoded ? 10 : 0);
    }
}

TEST_F(CZephMEAS1BTest, ShortRecordFrameLeavesTheRecordsAlone) {
    CZephMEAS1B meas(glonassChannels);
    const std::string good =
        MeasTestFrame("[MEAS1B]", 0, LegacyMeasPayload(1, {{1, 2, 3, 0, 4, 5, 6, 777, 888}}));
    ASSERT_TRUE(DecodeExact(meas, good));
    // Announces ten records, holds nine and a half.
    EXPECT_FALSE(DecodeExact(meas, MeasTestFrame("[MEAS1B]", 0, RecordsOfSize(10, 147))));
    // The refused frame must leave the one record stored from the good frame untouched.
    EXPECT_EQ(meas.GetNumMeasBlocks(), 1);
    EXPECT_EQ(meas.GetMeasBlock(0).GetPseudorange(), 777.0);
    EXPECT_THROW(meas.GetMeasBlock(1), std::invalid_argument);
    // Every frame cut inside the records, the length field intact: refused the same way.
    for (size_t length = 8 + 9 + 5; length < 8 + 9 + 20; ++length) {
        SCOPED_TRACE(length);
        // The good frame is 8 + 9 + 20 = 37 bytes, so these lengths keep the prefix but end inside
        // its only record.
        EXPECT_FALSE(DecodeExact(meas, good, length));
    }
    EXPECT_EQ(meas.GetMeasBlock(0).GetPseudorange(), 777.0);
}

// ---------------------------------------------------------------------------------------------
// "[MEAS2B]"

TEST_F(CZephMEAS1BTest, TwentyByteRecordsAreScaled) {
    const std::string payload =
        Meas2Payload(99, {{0x05, 11, 23, 0, 150, 0xAB, 4, 2000001234u, -512, -12345, 255}});
    CZephMEAS2B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(meas, MeasTestFrame("[MEAS2B]", 0, payload)));
    EXPECT_EQ(meas.GetTimeSlew(), 99u);
    ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
    const MeasBlock& m = meas.GetMeasBlock(0);
    EXPECT_EQ(m.GetPrValid(), 1);
    // Flags 0x05 give prValid 1, half-res 0 and half-adj 4, with bit 2 kept in place.
    EXPECT_EQ(m.GetHalfRes(), 0);
    EXPECT_EQ(m.GetHalfAdj(), 4);
    EXPECT_EQ(m.GetChannel(), 11);
    EXPECT_EQ(m.GetPRN(), 23);
    // The Costas byte 150 is scaled by 1/100 to 1.5.
    EXPECT_FLOAT_EQ(m.GetCostasRatio(), 1.5f);
    EXPECT_EQ(m.GetCN0(), 42.0f);  // 0xAB >> 2
    EXPECT_EQ(m.GetSlipCount(), 4);
    // Range 2000001234 cm is 20,000,012.34 m. Phase -512 is −2 cycles in 1/256 steps, plus the
    // range in L1 cycles. Doppler -12345 is scaled by 1/1000.
    EXPECT_DOUBLE_EQ(m.GetPseudorange(), 20000012.34);
    EXPECT_DOUBLE_EQ(m.GetCarrierPhase(), -2.0 + 20000012.34 / kLambdaL1);
    EXPECT_DOUBLE_EQ(m.GetDoppler(), -12.345);
    EXPECT_EQ(m.GetWaveLenIdx(), 255);
}

TEST_F(CZephMEAS1BTest, TwentyByteRecordWavelengthByTypeAndIndex) {
    struct Row {
        uint8_t type, waveLenIdx;
        double wavelength;  // 0: no phase
    };
    // Types 0–1 use L1 and types 2–3 use L2. GLONASS types 6/8 (G1) and 7/9 (G2) take channel =
    // index − 7, so index 0 is −7, 7 is 0 and 20 is 13. Types 4, 5 and 10, and indexes 21 and 255,
    // give no wavelength, and the whole carrier phase reads 0.
    const Row rows[] = {
        {0, 0, kLambdaL1},   {1, 7, kLambdaL1},    {2, 0, kLambdaL2},     {3, 0, kLambdaL2},
        {6, 7, LambdaG1(0)}, {8, 0, LambdaG1(-7)}, {7, 20, LambdaG2(13)}, {9, 8, LambdaG2(1)},
        {4, 0, 0.0},         {5, 0, 0.0},          {10, 7, 0.0},          {6, 21, 0.0},
        {7, 255, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.type) + "/" + std::to_string(r.waveLenIdx));
        const std::string payload =
            Meas2Payload(0, {{1, 0, 1, r.type, 0, 0, 0, 1000000000u, 512, 0, r.waveLenIdx}});
        CZephMEAS2B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, MeasTestFrame("[MEAS2B]", 0, payload)));
        // Phase 512 is 2 cycles, added to 1,000,000,000 cm = 10,000,000 m divided by the
        // wavelength.
        const double expected = r.wavelength > 0 ? 2.0 + 10000000.0 / r.wavelength : 0.0;
        EXPECT_NEAR(meas.GetMeasBlock(0).GetCarrierPhase(), expected, 1e-6);
    }
}

TEST_F(CZephMEAS1BTest, TwentyByteFormOtherThanZeroIsRefused) {
    const std::string payload = Meas2Payload(0, {{1, 0, 1, 0, 0, 0, 0, 100, 0, 0, 7}});
    CZephMEAS2B meas(glonassChannels);
    // A nonzero form is refused after the header is read, so GetMeasForm reports 1 and no block is
    // stored; the same payload sent as form 0 decodes.
    EXPECT_FALSE(DecodeExact(meas, MeasTestFrame("[MEAS2B]", 1, payload)));
    EXPECT_EQ(meas.GetMeasForm(), 1);
    EXPECT_EQ(meas.GetNumMeasBlocks(), 0);
    EXPECT_TRUE(DecodeExact(meas, MeasTestFrame("[MEAS2B]", 0, payload)));
}

// ---------------------------------------------------------------------------------------------
// Damaged frames

TEST_F(CZephMEAS1BTest, DamagedFramesNeverThrowOrReadOutside) {
    struct Fixture {
        const char* name;
        std::string frame;
        size_t payloadEnd;  // name + header + payload
    };
    // The packed fixture mixes a negative coarse Doppler, a signal with the invalid fine-range
    // marker, a GLONASS satellite, the unstored number 70 and an SBAS satellite, so mutations
    // reach many paths of the walk.
    const std::string packed = PackedPayload({
        {6, 150000, 0x1FF, {{ExtWord(0, 0), 10, PhaseDoppler(512, 7)}, {ExtWord(1, 1), 0x8000, 0x80000800}}},
        {44, 160000, 8, {{ExtWord(1, 0), 30, PhaseDoppler(768, 3)}}},
        {70, 1, 1, {{ExtWord(0, 0), 1, 1}}},
        {125, 170000, 2, {{ExtWord(0, 0), 40, PhaseDoppler(1, 2)}}},
    });
    const std::string legacy =
        LegacyMeasPayload(5, {{7, 1, 2, 0, 3, 4, 5, 6, 7}, {1, 2, 40, 6, 1, 1, 1, 1, 1}});
    const std::string twenty =
        Meas2Payload(5, {{7, 1, 2, 0, 3, 4, 5, 6, 7, 8, 255}, {1, 2, 40, 6, 1, 1, 1, 1, 1, 1, 3}});
    std::vector<Fixture> fixtures;
    // "[MEAS1B]" takes the legacy payload in form 0 and the packed one in forms 1 and 2;
    // "[MEAS3B]" takes the packed payload in all three forms.
    for (uint8_t form : {0, 1, 2}) {
        const std::string& p = form == 0 ? legacy : packed;
        fixtures.push_back({"[MEAS1B]", MeasTestFrame("[MEAS1B]", form, p), 8 + 9 + p.size()});
        fixtures.push_back({"[MEAS3B]", MeasTestFrame("[MEAS3B]", form, packed), 8 + 9 + packed.size()});
    }
    fixtures.push_back({"[MEAS2B]", MeasTestFrame("[MEAS2B]", 0, twenty), 8 + 9 + twenty.size()});

    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.frame.substr(0, 8));
        std::unique_ptr<CZephMEAS1B> reused = f.name[5] == '1' ? std::make_unique<CZephMEAS1B>(glonassChannels)
                                              : f.name[5] == '2'
                                                  ? std::unique_ptr<CZephMEAS1B>(new CZephMEAS2B(glonassChannels))
                                                  : std::make_unique<CZephMEAS3B>(glonassChannels);
        // One decoder per fixture is reused across all its mutations, so state left by an earlier
        // damaged frame is exercised too.
        ASSERT_TRUE(DecodeExact(*reused, f.frame));
        int cases = 0;
        ForEachDamagedFrame(f.frame, [&](const char* data, int length) {
            ++cases;
            bool decoded = false;
            EXPECT_NO_THROW(decoded = reused->Decode(data, length)) << "length " << length;
            // Any frame that ends before the fixture's payload end must be refused.
            if (size_t(length) < f.payloadEnd) {
                EXPECT_FALSE(decoded) << "length " << length;
            }
            if (decoded && reused->GetNumMeasBlocks() > 0) {
                // When blocks are reported, the last index must be readable, so the reported count
                // never exceeds what was stored.
                EXPECT_NO_THROW(reused->GetMeasBlock(reused->GetNumMeasBlocks() - 1));
            }
        });
        // ForEachDamagedFrame must yield more cases than the frame has bytes, so damage other than
        // truncation is covered as well.
        EXPECT_GT(cases, int(f.frame.size()));
    }
}
