#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "message/CMultiSystemMEAS1B.h"
#include "message/GlonassChannelTable.h"
#include "message/MeasurementsFromMeas.h"
#include "message/MultiSystemSatellites.h"
#include "tests/support/CarrierWavelengths.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/FrameMutation.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"

namespace {

// Satellite bytes of one satellite per system.
constexpr uint8_t kMeasGpsByte = 5;       // PRN 5
constexpr uint8_t kMeasGlonassByte = 42;  // slot 5
constexpr uint8_t kMeasGalileoByte = 70;  // E09
constexpr uint8_t kMeasSbasByte = 130;
constexpr uint8_t kMeasBeiDouByte = 150;  // C12
constexpr uint8_t kMeasQzssByte = 194;    // J02

// 10,000 km of coarse range: the carrier phase is 1e7 / wavelength.
constexpr uint32_t kCoarseRange = 100000;
constexpr double kRange = 1e7;

std::string Frame(uint8_t form, const std::string& payload) {
    return MeasTestFrame("[MEAS1B]", form, payload);
}

class CMultiSystemMEAS1BTest : public ::testing::Test {
  protected:
    GlonassChannelTable glonassChannels;
};

}  // namespace

TEST_F(CMultiSystemMEAS1BTest, SatelliteBytesSelectSystemAndNumber) {
    struct Row {
        uint8_t byte;
        bool converted;
        uint8_t system, number;
        uint8_t typeOfBand0Code0;  // form 2
    };
    const Row rows[] = {
        {1, true, kMultiSystemGps, 1, 0},
        {37, true, kMultiSystemGps, 37, 0},
        {38, true, kMultiSystemGlonass, 1, 6},
        {61, true, kMultiSystemGlonass, 24, 6},
        {62, true, kMultiSystemGalileo, 1, 10},
        {97, true, kMultiSystemGalileo, 36, 10},
        {98, false, 0, 0, 0},
        {119, false, 0, 0, 0},
        {120, true, kMultiSystemSbas, 120, 0},
        {138, true, kMultiSystemSbas, 138, 0},
        {139, true, kMultiSystemBeiDou, 1, 22},
        {168, true, kMultiSystemBeiDou, 30, 22},
        {169, false, 0, 0, 0},
        {183, true, kMultiSystemSbas, 183, 0},
        {187, true, kMultiSystemSbas, 187, 0},
        {188, false, 0, 0, 0},
        {193, true, kMultiSystemQzss, 1, 28},
        {197, true, kMultiSystemQzss, 5, 28},
        {198, false, 0, 0, 0},
        {100, false, 0, 0, 0},
        {0, false, 0, 0, 0},
        {255, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.byte));
        const MultiSystemSatellite sat = MapMultiSystemSatellite(r.byte);
        EXPECT_EQ(sat.converted, r.converted);
        if (r.converted) {
            EXPECT_EQ(sat.system, r.system);
            EXPECT_EQ(sat.number, r.number);
        }

        CMultiSystemMEAS1B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, Frame(2, PackedPayload({OneSignal(r.byte, ExtWord(0, 0))}))));
        if (!r.converted) {
            EXPECT_EQ(meas.GetNumMeasBlocks(), 0);
            continue;
        }
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        const MeasBlock& m = meas.GetMeasBlock(0);
        EXPECT_EQ(m.GetConstType(), r.system);
        EXPECT_EQ(m.GetPRN(), r.number);
        EXPECT_EQ(m.GetMeasType(), r.typeOfBand0Code0);
    }
}

TEST_F(CMultiSystemMEAS1BTest, BandAndCodeGiveTypeAndWavelength) {
    const int slot5 = GlonassChannelTable::DefaultSlotChannel(5);
    const double g1 = LambdaG1(slot5);
    const double g2 = LambdaG2(slot5);
    struct Row {
        const char* what;
        uint8_t form;
        uint8_t byte;
        unsigned band, code;
        int type;  // -1: dropped
        double wavelength;
    };
    const Row rows[] = {
        // Extended word (form 2).
        {"GPS L1 C/A", 2, kMeasGpsByte, 0, 0, 0, kLambdaL1},
        {"GPS L1 P", 2, kMeasGpsByte, 0, 1, 1, kLambdaL1},
        {"GPS L1 code 2", 2, kMeasGpsByte, 0, 2, 12, kLambdaL1},
        {"GPS L1 code 3", 2, kMeasGpsByte, 0, 3, 13, kLambdaL1},
        {"GPS L2 code 0", 2, kMeasGpsByte, 1, 0, 3, kLambdaL2},
        {"GPS L2 code 1", 2, kMeasGpsByte, 1, 1, 2, kLambdaL2},
        {"GPS L2 code 2", 2, kMeasGpsByte, 1, 2, 11, kLambdaL2},
        {"GPS L2 code 3", 2, kMeasGpsByte, 1, 3, -1, 0},
        {"GPS L5 code 0", 2, kMeasGpsByte, 2, 0, 4, kLambdaL5},
        {"GPS L5 code 1", 2, kMeasGpsByte, 2, 1, 5, kLambdaL5},
        {"GPS L5 code 2", 2, kMeasGpsByte, 2, 2, -1, 0},
        {"GPS band 3", 2, kMeasGpsByte, 3, 0, -1, 0},
        {"SBAS L1", 2, kMeasSbasByte, 0, 0, 0, kLambdaL1},
        {"SBAS L1 code 1", 2, kMeasSbasByte, 0, 1, -1, 0},
        {"SBAS band 1", 2, kMeasSbasByte, 1, 0, -1, 0},
        {"GLONASS G1 code 0", 2, kMeasGlonassByte, 0, 0, 6, g1},
        {"GLONASS G1 code 1", 2, kMeasGlonassByte, 0, 1, 8, g1},
        {"GLONASS G2 code 0", 2, kMeasGlonassByte, 1, 0, 7, g2},
        {"GLONASS G2 code 1", 2, kMeasGlonassByte, 1, 1, 9, g2},
        {"GLONASS G1 code 2", 2, kMeasGlonassByte, 0, 2, -1, 0},
        {"GLONASS band 2", 2, kMeasGlonassByte, 2, 0, -1, 0},
        {"Galileo band 0 code 0", 2, kMeasGalileoByte, 0, 0, 10, kLambdaL1},
        {"Galileo band 0 code 1", 2, kMeasGalileoByte, 0, 1, 14, kLambdaL1},
        {"Galileo band 0 code 2", 2, kMeasGalileoByte, 0, 2, -1, 0},
        {"Galileo band 1 code 0", 2, kMeasGalileoByte, 1, 0, 15, kLambdaL5},
        {"Galileo band 1 code 1", 2, kMeasGalileoByte, 1, 1, 16, kLambdaL5},
        {"Galileo band 2 code 0", 2, kMeasGalileoByte, 2, 0, 17, kLambdaE5b},
        {"Galileo band 2 code 1", 2, kMeasGalileoByte, 2, 1, 18, kLambdaE5b},
        {"Galileo band 3 code 2", 2, kMeasGalileoByte, 3, 2, 19, kLambdaE5},
        {"Galileo band 3 code 0", 2, kMeasGalileoByte, 3, 0, -1, 0},
        {"Galileo band 3 code 1", 2, kMeasGalileoByte, 3, 1, -1, 0},
        {"Galileo band 3 code 3", 2, kMeasGalileoByte, 3, 3, -1, 0},
        {"BeiDou band 0 code 0", 2, kMeasBeiDouByte, 0, 0, 22, kLambdaB1},
        {"BeiDou band 0 code 1", 2, kMeasBeiDouByte, 0, 1, 23, kLambdaB1},
        {"BeiDou band 1 code 0", 2, kMeasBeiDouByte, 1, 0, 24, kLambdaE5b},
        {"BeiDou band 1 code 1", 2, kMeasBeiDouByte, 1, 1, 25, kLambdaE5b},
        {"BeiDou band 2 code 0", 2, kMeasBeiDouByte, 2, 0, 26, kLambdaE5b},
        {"BeiDou band 2 code 1", 2, kMeasBeiDouByte, 2, 1, 27, kLambdaE5b},
        {"BeiDou band 0 code 2", 2, kMeasBeiDouByte, 0, 2, -1, 0},
        {"BeiDou band 3", 2, kMeasBeiDouByte, 3, 0, -1, 0},
        {"QZSS band 0 code 0", 2, kMeasQzssByte, 0, 0, 28, kLambdaL1},
        {"QZSS band 0 code 1", 2, kMeasQzssByte, 0, 1, -1, 0},
        {"QZSS band 0 code 2", 2, kMeasQzssByte, 0, 2, 29, kLambdaL1},
        {"QZSS band 0 code 3", 2, kMeasQzssByte, 0, 3, 30, kLambdaL1},
        {"QZSS band 1 code 0", 2, kMeasQzssByte, 1, 0, 31, kLambdaL2},
        {"QZSS band 1 code 1", 2, kMeasQzssByte, 1, 1, -1, 0},
        {"QZSS band 1 code 2", 2, kMeasQzssByte, 1, 2, 32, kLambdaL2},
        {"QZSS band 2 code 0", 2, kMeasQzssByte, 2, 0, 33, kLambdaL5},
        {"QZSS band 2 code 1", 2, kMeasQzssByte, 2, 1, 34, kLambdaL5},
        // Short word (form 1): 3-bit band and code.
        {"form 1 GPS L1 C/A", 1, kMeasGpsByte, 0, 0, 0, kLambdaL1},
        {"form 1 GPS L1 P", 1, kMeasGpsByte, 0, 1, 1, kLambdaL1},
        {"form 1 GPS L1 code 2", 1, kMeasGpsByte, 0, 2, -1, 0},
        {"form 1 GPS L1 code 3", 1, kMeasGpsByte, 0, 3, -1, 0},
        {"form 1 GPS L1 code 4", 1, kMeasGpsByte, 0, 4, -1, 0},
        {"form 1 GPS L2 code 0", 1, kMeasGpsByte, 1, 0, 3, kLambdaL2},
        {"form 1 GPS L2 code 1", 1, kMeasGpsByte, 1, 1, 2, kLambdaL2},
        {"form 1 GPS L2 code 2", 1, kMeasGpsByte, 1, 2, -1, 0},
        {"form 1 GPS L5 code 0", 1, kMeasGpsByte, 2, 0, 4, kLambdaL5},
        {"form 1 GPS L5 code 1", 1, kMeasGpsByte, 2, 1, 5, kLambdaL5},
        {"form 1 GPS band 4", 1, kMeasGpsByte, 4, 0, -1, 0},
        {"form 1 SBAS L1", 1, kMeasSbasByte, 0, 0, 0, kLambdaL1},
        {"form 1 GLONASS G1 code 0", 1, kMeasGlonassByte, 0, 0, 6, g1},
        {"form 1 GLONASS G2 code 1", 1, kMeasGlonassByte, 1, 1, 9, g2},
        {"form 1 Galileo band 0 code 0", 1, kMeasGalileoByte, 0, 0, 0, kLambdaL1},
        {"form 1 Galileo band 0 code 1", 1, kMeasGalileoByte, 0, 1, 1, kLambdaL1},
        {"form 1 Galileo band 1 code 0", 1, kMeasGalileoByte, 1, 0, 3, kLambdaL2},
        {"form 1 Galileo band 1 code 1", 1, kMeasGalileoByte, 1, 1, 2, kLambdaL2},
        {"form 1 Galileo band 2 code 0", 1, kMeasGalileoByte, 2, 0, 4, kLambdaL5},
        {"form 1 Galileo band 2 code 1", 1, kMeasGalileoByte, 2, 1, 5, kLambdaL5},
        {"form 1 Galileo band 3 code 2", 1, kMeasGalileoByte, 3, 2, -1, 0},
        {"form 1 BeiDou band 0 code 0", 1, kMeasBeiDouByte, 0, 0, 0, kLambdaL1},
        {"form 1 BeiDou band 1 code 1", 1, kMeasBeiDouByte, 1, 1, 2, kLambdaL2},
        {"form 1 BeiDou band 2 code 0", 1, kMeasBeiDouByte, 2, 0, 4, kLambdaL5},
        {"form 1 BeiDou band 0 code 2", 1, kMeasBeiDouByte, 0, 2, -1, 0},
        {"form 1 QZSS band 0 code 0", 1, kMeasQzssByte, 0, 0, 28, kLambdaL1},
        {"form 1 QZSS band 0 code 1", 1, kMeasQzssByte, 0, 1, -1, 0},
        {"form 1 QZSS band 0 code 2", 1, kMeasQzssByte, 0, 2, 29, kLambdaL1},
        {"form 1 QZSS band 0 code 3", 1, kMeasQzssByte, 0, 3, 30, kLambdaL1},
        {"form 1 QZSS band 1 code 0", 1, kMeasQzssByte, 1, 0, 31, kLambdaL2},
        {"form 1 QZSS band 1 code 1", 1, kMeasQzssByte, 1, 1, 32, kLambdaL2},
        {"form 1 QZSS band 1 code 2", 1, kMeasQzssByte, 1, 2, -1, 0},
        {"form 1 QZSS band 2 code 0", 1, kMeasQzssByte, 2, 0, 33, kLambdaL5},
        {"form 1 QZSS band 2 code 1", 1, kMeasQzssByte, 2, 1, 34, kLambdaL5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const uint16_t word = r.form == 1 ? Form1Word(r.band, r.code) : ExtWord(r.band, r.code);
        // Fine range rate 200 = 1 m/s: the Doppler is 1 / wavelength.
        const PackedSatellite sat{r.byte, kCoarseRange, 0, {{word, 0, PhaseDoppler(0, 200)}}};
        CMultiSystemMEAS1B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, Frame(r.form, PackedPayload({sat}))));
        if (r.type < 0) {
            EXPECT_EQ(meas.GetNumMeasBlocks(), 0);
            continue;
        }
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        const MeasBlock& m = meas.GetMeasBlock(0);
        EXPECT_EQ(m.GetMeasType(), r.type);
        EXPECT_EQ(m.GetConstType(), MapMultiSystemSatellite(r.byte).system);
        EXPECT_NEAR(m.GetCarrierPhase(), kRange / r.wavelength, 1e-6);
        EXPECT_NEAR(m.GetDoppler(), 1.0 / r.wavelength, 1e-9);
    }
}

TEST_F(CMultiSystemMEAS1BTest, RangePhaseAndDopplerWithTheirMarkers) {
    struct Row {
        const char* what;
        uint32_t coarseRate;  // 9-bit field
        uint16_t fine;
        uint32_t phase;  // 20-bit field
        uint32_t rate;   // 12-bit field
        uint8_t prValid, cpValid, dpValid;
        double range;        // m
        double phaseCycles;  // cycles, 0 when not computed
        double rateMps;      // before division by the wavelength
    };
    const double e5b = kLambdaE5b;
    const Row rows[] = {
        {"all present", 3, 1234, 0x00180, 200, 1, 1, 1, kRange + 12.34, (kRange + 12.34) / e5b + 1.5, 31.0},
        {"negative fine range", 0, 0xFFFF, 0, 0, 1, 1, 1, kRange - 0.01, (kRange - 0.01) / e5b, 0.0},
        {"fine range 0x8001", 0, 0x8001, 0, 0, 1, 1, 1, kRange - 327.67, (kRange - 327.67) / e5b, 0.0},
        {"fine range 0x7FFF", 0, 0x7FFF, 0, 0, 1, 1, 1, kRange + 327.67, (kRange + 327.67) / e5b, 0.0},
        {"phase -1 cycle", 0, 0, 0xFFF00, 0, 1, 1, 1, kRange, kRange / e5b - 1.0, 0.0},
        {"phase 0x7FFFF", 0, 0, 0x7FFFF, 0, 1, 1, 1, kRange, kRange / e5b + 0x7FFFF / 256.0, 0.0},
        {"coarse rate -10", 0x1FF, 0, 0, 0, 1, 1, 1, kRange, kRange / e5b, -10.0},
        {"coarse rate -2560", 0x100, 0, 0, 0, 1, 1, 1, kRange, kRange / e5b, -2560.0},
        {"coarse rate 2550", 0x0FF, 0, 0, 0, 1, 1, 1, kRange, kRange / e5b, 2550.0},
        {"fine rate -0.005", 3, 0, 0, 0xFFF, 1, 1, 1, kRange, kRange / e5b, 30.0 - 0.005},
        {"fine rate 0x801", 0, 0, 0, 0x801, 1, 1, 1, kRange, kRange / e5b, -2047 * 0.005},
        {"fine rate 0x7FF", 0, 0, 0, 0x7FF, 1, 1, 1, kRange, kRange / e5b, 2047 * 0.005},
        {"no range, phase present", 0, 0x8000, 0x100, 0, 0, 1, 1, 0.0, 0.0, 0.0},
        {"no range, no phase", 0, 0x8000, 0x80000, 0, 0, 0, 1, 0.0, 0.0, 0.0},
        {"no phase", 0, 0, 0x80000, 0, 1, 0, 1, kRange, 0.0, 0.0},
        {"no range rate", 5, 0, 0, 0x800, 1, 1, 0, kRange, kRange / e5b, 0.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Galileo band 2 code 0: type 17 on E5b.
        const PackedSatellite sat{kMeasGalileoByte,
                                  kCoarseRange,
                                  r.coarseRate,
                                  {{ExtWord(2, 0), r.fine, PhaseDoppler(r.phase, r.rate)}}};
        CMultiSystemMEAS1B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, Frame(2, PackedPayload({sat}))));
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        const MeasBlock& m = meas.GetMeasBlock(0);
        EXPECT_EQ(m.GetPrValid(), r.prValid);
        EXPECT_EQ(m.GetCpValid(), r.cpValid);
        EXPECT_EQ(m.GetDpValid(), r.dpValid);
        EXPECT_NEAR(m.GetPseudorange(), r.range, 1e-6);
        EXPECT_NEAR(m.GetCarrierPhase(), r.phaseCycles, 1e-6);
        EXPECT_NEAR(m.GetDoppler(), r.rateMps / e5b, 1e-9);
    }
}

TEST_F(CMultiSystemMEAS1BTest, RecordFieldsFromTheSignalWord) {
    struct Row {
        uint8_t form;
        uint16_t word;
        uint8_t halfCycAdj, carPhQual;
    };
    // Bits 15 and 12 are the extra bits of the extended word; the short word has none.
    const Row rows[] = {
        {2, ExtWord(1, 0, 47, 9, 1, 1), 1, 1},
        {2, ExtWord(1, 0, 47, 9, 1, 0), 1, 0},
        {3, ExtWord(1, 0, 47, 9, 0, 1), 0, 1},
        {1, Form1Word(1, 0, 47, 9), 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.form) + "/" + std::to_string(r.word));
        CMultiSystemMEAS1B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, Frame(r.form, PackedPayload({OneSignal(kMeasGpsByte, r.word)}))));
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        const MeasBlock& m = meas.GetMeasBlock(0);
        EXPECT_EQ(meas.GetMeasForm(), r.form);
        EXPECT_EQ(m.GetMeasType(), 3);
        EXPECT_FLOAT_EQ(m.GetCN0(), 47.0f);
        EXPECT_EQ(m.GetSlipCount(), 9);
        EXPECT_EQ(m.GetHalfCycAdj(), r.halfCycAdj);
        EXPECT_EQ(m.GetCarPhQual(), r.carPhQual);
        EXPECT_EQ(m.GetHalfRes(), 0);
        EXPECT_EQ(m.GetHalfAdj(), 0);
        EXPECT_EQ(m.GetCostasRatio(), 0.0f);
        EXPECT_EQ(m.GetWaveLenIdx(), kMeasNoWaveLenIdx);
    }
}

TEST_F(CMultiSystemMEAS1BTest, UnconvertedSatelliteIsPassedOverWithItsSignals) {
    for (uint8_t form : {1, 2}) {
        SCOPED_TRACE(int(form));
        const uint16_t word = form == 1 ? Form1Word(0, 0) : ExtWord(0, 0);
        const std::string payload = PackedPayload({
            {100,
             123,
             0x1FF,
             {{word, 0x1111, 0x22222222}, {word, 0x3333, 0x44444444}, {word, 0x5555, 0x66666666}}},
            {7, 200000, 0, {{word, 1234, PhaseDoppler(256, 0)}}},
        });
        CMultiSystemMEAS1B meas(glonassChannels);
        ASSERT_TRUE(DecodeExact(meas, Frame(form, payload)));
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        const MeasBlock& m = meas.GetMeasBlock(0);
        EXPECT_EQ(m.GetPRN(), 7);
        EXPECT_EQ(m.GetConstType(), kMultiSystemGps);
        EXPECT_DOUBLE_EQ(m.GetPseudorange(), 20000012.34);
        EXPECT_DOUBLE_EQ(m.GetCarrierPhase(), 20000012.34 / kLambdaL1 + 1.0);
    }
}

TEST_F(CMultiSystemMEAS1BTest, ChannelIsARunningSignalNumber) {
    const std::string payload = PackedPayload({
        {kMeasGpsByte, kCoarseRange, 0, {{ExtWord(0, 0)}, {ExtWord(3, 3)}, {ExtWord(1, 0)}}},
        {100, kCoarseRange, 0, {{ExtWord(0, 0)}}},
        {kMeasQzssByte, kCoarseRange, 0, {{ExtWord(0, 0)}, {ExtWord(2, 1)}}},
    });
    CMultiSystemMEAS1B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(meas, Frame(2, payload)));
    ASSERT_EQ(meas.GetNumMeasBlocks(), 4);
    const int types[] = {0, 3, 28, 34};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(meas.GetMeasBlock(i).GetChannel(), i);
        EXPECT_EQ(meas.GetMeasBlock(i).GetMeasType(), types[i]);
    }
    EXPECT_THROW(meas.GetMeasBlock(4), std::invalid_argument);
}

TEST_F(CMultiSystemMEAS1BTest, GlonassSlotUsesTheWavelengthsTheTableHoldsNow) {
    const PackedSatellite sat{kMeasGlonassByte, kCoarseRange, 0, {{ExtWord(0, 0)}, {ExtWord(1, 0)}}};
    const std::string frame = Frame(2, PackedPayload({sat}));
    // One message decoding the same frame after each move of the slot.
    CMultiSystemMEAS1B meas(glonassChannels);
    for (const int channel : {3, -6}) {
        SCOPED_TRACE(channel);
        ASSERT_TRUE(glonassChannels.UpdateSlotChannel(5, channel));
        ASSERT_TRUE(DecodeExact(meas, frame));
        ASSERT_EQ(meas.GetNumMeasBlocks(), 2);
        EXPECT_NEAR(meas.GetMeasBlock(0).GetCarrierPhase(), kRange / LambdaG1(channel), 1e-6);
        EXPECT_NEAR(meas.GetMeasBlock(1).GetCarrierPhase(), kRange / LambdaG2(channel), 1e-6);
    }
}

TEST_F(CMultiSystemMEAS1BTest, LargestFrameKeepsEverySignal) {
    // Sixteen satellites of 15 signals and one of 2: 242 signals, all a frame can hold.
    std::vector<PackedSatellite> sats;
    uint16_t index = 0;
    for (int s = 0; s < 17; ++s) {
        PackedSatellite sat{uint8_t(s + 1), kCoarseRange, 0, {}};
        for (int i = 0; i < (s < 16 ? 15 : 2); ++i) sat.signals.push_back({ExtWord(0, 0), index++, 0});
        sats.push_back(sat);
    }
    const std::string frame = Frame(2, PackedPayload(sats));
    ASSERT_LE(frame.size(), size_t(kMaxFrameSize));
    ASSERT_GT(frame.size() + 8, size_t(kMaxFrameSize));  // one more signal would not fit

    CMultiSystemMEAS1B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(meas, frame));
    ASSERT_EQ(meas.GetNumMeasBlocks(), 242);
    for (int i : {0, 99, 100, 241}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(meas.GetMeasBlock(i).GetPseudorange(), kRange + i * 0.01, 1e-6);
        EXPECT_EQ(meas.GetMeasBlock(i).GetChannel(), i);
    }
    EXPECT_EQ(meas.GetMeasBlock(241).GetPRN(), 17);
    EXPECT_THROW(meas.GetMeasBlock(242), std::invalid_argument);
}

TEST_F(CMultiSystemMEAS1BTest, CutFrameIsRefusedAndKeepsTheLastRecords) {
    CMultiSystemMEAS1B meas(glonassChannels);
    ASSERT_TRUE(
        DecodeExact(meas, Frame(2, PackedPayload({{kMeasGpsByte, 200000, 0, {{ExtWord(0, 0), 1234, 0}}}}))));

    const std::string payload = PackedPayload({
        {kMeasGalileoByte, 150000, 4, {{ExtWord(0, 0), 10, PhaseDoppler(512, 7)}, {ExtWord(2, 1), 20, 0}}},
        {kMeasBeiDouByte, 160000, 8, {{ExtWord(0, 1), 30, PhaseDoppler(768, 3)}}},
    });
    // Every cut of the payload with a length field that agrees, then with the length field whole
    // and fewer bytes handed over.
    for (size_t cut = 0; cut < payload.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(DecodeExact(meas, Frame(2, payload.substr(0, cut))));
        EXPECT_FALSE(DecodeExact(meas, Frame(2, payload), 8 + 9 + cut));
        ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
        EXPECT_EQ(meas.GetMeasBlock(0).GetPRN(), kMeasGpsByte);
        EXPECT_DOUBLE_EQ(meas.GetMeasBlock(0).GetPseudorange(), 20000012.34);
    }
    // More satellites announced than present.
    std::string moreSats = payload;
    moreSats[0] = 3;
    EXPECT_FALSE(DecodeExact(meas, Frame(2, moreSats)));
    EXPECT_EQ(meas.GetNumMeasBlocks(), 1);

    ASSERT_TRUE(DecodeExact(meas, Frame(2, payload)));
    EXPECT_EQ(meas.GetNumMeasBlocks(), 3);
}

TEST_F(CMultiSystemMEAS1BTest, FormZeroKeepsTheFifteenByteRecords) {
    CMultiSystemMEAS1B meas(glonassChannels);
    ASSERT_TRUE(DecodeExact(
        meas, Frame(0, LegacyMeasPayload(77, {{0x07, 3, 17, 0, 150, 44, 9, 2000001234u, -5000}}))));
    EXPECT_EQ(meas.GetMeasForm(), 0);
    EXPECT_EQ(meas.GetTimeSlew(), 77u);
    ASSERT_EQ(meas.GetNumMeasBlocks(), 1);
    const MeasBlock& m = meas.GetMeasBlock(0);
    EXPECT_EQ(m.GetPRN(), 17);
    EXPECT_EQ(m.GetChannel(), 3);
    EXPECT_EQ(m.GetPseudorange(), 2000001234.0);
    EXPECT_EQ(m.GetCarrierPhase(), -5000.0);
    EXPECT_EQ(m.GetConstType(), kMultiSystemGps);
}

TEST_F(CMultiSystemMEAS1BTest, DamagedFramesStayInsideTheirBytes) {
    const std::string payload = PackedPayload({
        {kMeasGlonassByte,
         150000,
         0x1FF,
         {{ExtWord(0, 0), 10, PhaseDoppler(512, 7)}, {ExtWord(1, 1), 0x8000, 0}}},
        {100, 1, 1, {{ExtWord(0, 0), 1, 1}}},
        {kMeasQzssByte, 170000, 2, {{ExtWord(0, 2), 40, PhaseDoppler(1, 2)}}},
    });
    for (uint8_t form : {1, 2}) {
        SCOPED_TRACE(int(form));
        const std::string frame = Frame(form, payload);
        CMultiSystemMEAS1B meas(glonassChannels);
        ForEachDamagedFrame(frame, [&](const char* data, int length) {
            bool decoded = false;
            EXPECT_NO_THROW(decoded = meas.Decode(data, length)) << "length " << length;
            if (size_t(length) < 8 + 9 + payload.size()) {
                EXPECT_FALSE(decoded) << "length " << length;
            }
            EXPECT_LE(meas.GetNumMeasBlocks(), kMaxMultiSystemMeasBlocks);
            if (decoded && meas.GetNumMeasBlocks() > 0) {
                EXPECT_NO_THROW(meas.GetMeasBlock(meas.GetNumMeasBlocks() - 1));
            }
        });
    }
}

namespace {

// Every member of two readings of one signal, values to the bit.
void ExpectSameSignal(const SignalMeasurement& got, const SignalMeasurement& want) {
    EXPECT_EQ(got.system, want.system);
    EXPECT_EQ(got.prn, want.prn);
    EXPECT_EQ(got.channel, want.channel);
    EXPECT_EQ(got.measurementType, want.measurementType);
    EXPECT_EQ(got.signal, want.signal);
    EXPECT_EQ(got.pseudorangeM, want.pseudorangeM);
    EXPECT_EQ(got.carrierPhaseCycles, want.carrierPhaseCycles);
    EXPECT_EQ(got.dopplerHz, want.dopplerHz);
    EXPECT_EQ(got.cn0DbHz, want.cn0DbHz);
    EXPECT_EQ(got.slipCount, want.slipCount);
    EXPECT_EQ(got.halfCycleAdjusted, want.halfCycleAdjusted);
    EXPECT_EQ(got.phaseQualityLow, want.phaseQualityLow);
}

}  // namespace

TEST_F(CMultiSystemMEAS1BTest, SignalsReadStraightFromTheFrameAreThoseOfItsRecords) {
    ASSERT_TRUE(glonassChannels.UpdateSlotChannel(5, -4));
    const std::vector<PackedSatellite> sats = {
        // Each system, each band and code, with values of both signs and the absent markers.
        {kMeasGpsByte,
         kCoarseRange,
         0x1F3,
         {{ExtWord(0, 0, 47, 3, 1, 0), 0x7FFF, PhaseDoppler(0x7FFFF, 0x7FF)},
          {ExtWord(0, 1, 12, 15, 0, 1), 0x8001, PhaseDoppler(0x80001, 0x801)},
          {ExtWord(1, 0), 0x8000, PhaseDoppler(5, 6)},
          {ExtWord(1, 1), 17, PhaseDoppler(kMeasPhaseInvalid, kMeasDopplerInvalid)},
          {ExtWord(2, 0), 0, 0},
          {ExtWord(2, 1), 1, 1},
          {ExtWord(3, 3), 2, 2}}},
        {kMeasGlonassByte, 190000, 7, {{ExtWord(0, 0), 12, PhaseDoppler(99, 3)}, {ExtWord(1, 1), 9, PhaseDoppler(1, 1)}}},
        {kMeasGalileoByte,
         150000,
         4,
         {{ExtWord(0, 0), 10, PhaseDoppler(512, 7)}, {ExtWord(2, 1), 20, 0}, {ExtWord(3, 0), 5, PhaseDoppler(3, 9)}}},
        {100, 1, 1, {{ExtWord(0, 0), 1, 1}}},  // not converted
        {kMeasSbasByte, 210000, 0, {{ExtWord(0, 0), 3, PhaseDoppler(4, 5)}}},
        {kMeasBeiDouByte, 160000, 8, {{ExtWord(0, 1), 30, PhaseDoppler(768, 3)}, {ExtWord(1, 0), 31, 0}}},
        {kMeasQzssByte, 170000, 2, {{ExtWord(0, 2), 40, PhaseDoppler(1, 2)}, {ExtWord(1, 0), 41, 0}}},
        // A range under zero, which the reading drops.
        {kMeasGpsByte + 1, 0, 0, {{ExtWord(0, 0), uint16_t(-300), PhaseDoppler(1, 1)}}},
    };
    // Both words, then a frame of fewer signals into the same measurements, and form 0.
    const std::string frames[] = {
        Frame(2, PackedPayload(sats)),
        Frame(1, PackedPayload(sats)),
        Frame(2, PackedPayload({sats[1]})),
        Frame(0, LegacyMeasPayload(77, {{0x07, 3, 17, 0, 150, 44, 9, 2000001234u, -5000}})),
    };
    CMultiSystemMEAS1B records(glonassChannels);
    CMultiSystemMEAS1B straight(glonassChannels);
    ReceiverMeasurements got;
    for (const std::string& frame : frames) {
        SCOPED_TRACE(&frame - frames);
        ASSERT_TRUE(DecodeExact(records, frame));
        const ReceiverMeasurements want = MeasurementsFromMeas(records);
        ASSERT_TRUE(straight.DecodeSignals(frame.data(), int(frame.size()), got));
        EXPECT_EQ(straight.GetTowMs(), records.GetTowMs());
        EXPECT_EQ(straight.GetWeek(), records.GetWeek());
        EXPECT_EQ(straight.GetMeasForm(), records.GetMeasForm());
        ASSERT_TRUE(got.epoch.has_value());
        ASSERT_TRUE(want.epoch.has_value());
        EXPECT_EQ(got.epoch->millisecondsOfWeek, want.epoch->millisecondsOfWeek);
        EXPECT_EQ(got.epoch->week, want.epoch->week);
        EXPECT_EQ(got.observed, want.observed);
        ASSERT_EQ(got.bySignal.size(), want.bySignal.size());
        ASSERT_GT(got.bySignal.size(), 0u);
        for (size_t i = 0; i < want.bySignal.size(); ++i) {
            SCOPED_TRACE(i);
            ExpectSameSignal(got.bySignal[i], want.bySignal[i]);
        }
    }
}

TEST_F(CMultiSystemMEAS1BTest, SignalsReadStraightRefuseTheFramesDecodeRefuses) {
    const std::string payload = PackedPayload({
        {kMeasGlonassByte, 150000, 0x1FF, {{ExtWord(0, 0), 10, PhaseDoppler(512, 7)}, {ExtWord(1, 1), 0x8000, 0}}},
        {kMeasQzssByte, 170000, 2, {{ExtWord(0, 2), 40, PhaseDoppler(1, 2)}}},
    });
    for (uint8_t form : {1, 2}) {
        SCOPED_TRACE(int(form));
        CMultiSystemMEAS1B records(glonassChannels);
        CMultiSystemMEAS1B straight(glonassChannels);
        ReceiverMeasurements got;
        ForEachDamagedFrame(Frame(form, payload), [&](const char* data, int length) {
            const bool decoded = records.Decode(data, length);
            EXPECT_EQ(straight.DecodeSignals(data, length, got), decoded) << "length " << length;
            if (decoded) {
                EXPECT_EQ(got.bySignal.size(), size_t(records.GetNumMeasBlocks())) << "length " << length;
            }
        });
    }
}
