/*
 * Tests MeasurementViewModel, which reads a decoded CZephMEAS1B and fills one ViewCellGrid each
 * for GPS, SBAS and GLONASS. Each grid gets a row per satellite in id order, holding the range,
 * phases, code differences against the C/A code and C/No values, plus marks that add "  +" or
 * paint a cell. The message and the model share one GlonassChannelTable, so a channel change
 * reaches both the decoding and the wavelengths the model uses. Each Update rewrites the grids, so
 * rows and colors from an earlier frame do not stay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message/CZephMEAS1B.h"
#include "message/GlonassChannelTable.h"
#include "message/TextHelpers.h"
#include "widgets/ColorRef.h"
#include "tests/support/PackedMeasPayload.h"
#include "views/MeasurementViewModel.h"
#include "widgets/ColorRef.h"

namespace {

using MeasurementList = MeasurementViewModel::List;
// The background a phase cell takes when a mark paints it.
constexpr uint32_t kCyan = ColorRef::Rgb(0, 255, 255);
constexpr uint32_t kCoarse = 215634;  // 21563.4 km

// A signal whose fine range is fineCm and whose phase runs cycles ahead of the range.
PackedSignal Signal(uint16_t word, int16_t fineCm, int cycles = 0) {
    // Whole cycles are handed to PhaseDoppler as cycles × 256. The signed fine range is stored as
    // its 16-bit pattern, so a value such as -8 survives the cast.
    return {word, uint16_t(fineCm), PhaseDoppler(uint32_t(cycles * 256), 0)};
}

// Decodes with the table the model reads, as the live view does.
void Fill(GlonassChannelTable& channels, MeasurementViewModel& model, const std::vector<PackedSatellite>& satellites) {
    const std::string frame = MeasTestFrame("[MEAS1B]", 2, PackedPayload(satellites));
    CZephMEAS1B message(channels);
    // ASSERT_TRUE in a void helper returns from Fill only, so a failed decode leaves the model as
    // it was.
    ASSERT_TRUE(message.Decode(frame.data(), int(frame.size())));
    model.Update(message);
}

std::string Text(const MeasurementViewModel& model, MeasurementList list, int row, int column) {
    return model.Grid(list).At(row, column).text;
}

// PRN 12 comes first in the frame but PRN 5 takes row 0, and rows past the satellites stay
// unwritten.
TEST(MeasurementViewModelTest, GpsRowsInPrnOrderWithDifferencesAndMarks) {
    GlonassChannelTable channels;
    MeasurementViewModel model(channels);
    Fill(channels, model, {
                    {12, kCoarse, 0, {Signal(ExtWord(0, 0, 35), 0)}},
                    {5,
                     kCoarse,
                     0,
                     {Signal(ExtWord(0, 0, 45, 0, 1, 1), 12, 10), Signal(ExtWord(0, 1, 40), 50),
                      Signal(ExtWord(1, 1, 38, 0, 0, 1), 37, 4), Signal(ExtWord(1, 0, 36), -8, 3),
                      Signal(ExtWord(2, 0, 44, 0, 0, 1), 90, 2)}},
                });
    const ViewCellGrid& gps = model.Grid(MeasurementList::kGps);
    ASSERT_EQ(gps.RowCount(), MeasurementViewModel::kGpsRows);
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 0), "5");
    EXPECT_EQ(Text(model, MeasurementList::kGps, 1, 0), "12");
    for (int row = 2; row < MeasurementViewModel::kGpsRows; ++row)
        EXPECT_FALSE(gps.At(row, 0).written) << row;

    // Range is the coarse value in 100 m steps plus the fine range in centimetres: 215634 × 100 +
    // 0.12 = 21563400.12.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 1), "21563400.12");
    // Ten L1 cycles: the half-cycle mark adds "  +", the quality mark paints the cell.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 2),
              FormatString("%.2f  +", 10 * MeasurementViewModel::kL1Wavelength));
    EXPECT_TRUE(gps.At(0, 2).colored);
    EXPECT_EQ(gps.At(0, 2).background, kCyan);
    // Differences are taken against the C/A fine range of 12 cm: P1 at 50 gives 0.38 and P2 at 37
    // gives 0.25. The P2 phase then adds its 4 cycles of L2 wavelength.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 3), "0.38");
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 4), "0.25");
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 5),
              FormatString("%.3f", 0.25 + 4 * MeasurementViewModel::kL2Wavelength));
    EXPECT_EQ(gps.At(0, 5).background, kCyan);
    // "L2C-CA (m)" shows the L2C phase and "L2C(code)-CA (m)" its code, as L and P pair elsewhere.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 6),
              FormatString("%.3f", -0.20 + 3 * MeasurementViewModel::kL2Wavelength));
    // The L2C code at -8 cm gives -0.08 - 0.12 = -0.20, and column 6 adds its 3 cycles.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 7), "-0.20");
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 8), "45.000");
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 9), "38.000");
    // L5 at 90 cm gives 0.90 - 0.12 = 0.78. Column 13 adds 2 L5 cycles, and column 14 holds its
    // C/No of 44.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 12), "0.780");
    EXPECT_EQ(gps.At(0, 12).background, kCyan);
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 13),
              FormatString("%.3f", 0.78 + 2 * MeasurementViewModel::kL5Wavelength));
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 14), "44.000");
    // PRN 12 has no marks and no phase.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 1, 2), FormatString("%.2f", 0.0));
    EXPECT_FALSE(gps.At(1, 2).colored);

    // The next frame has PRN 12 only: it moves to row 0 and row 1 empties.
    Fill(channels, model, {{12, kCoarse, 0, {Signal(ExtWord(0, 0, 35), 0)}}});
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 0), "12");
    EXPECT_FALSE(model.Grid(MeasurementList::kGps).At(1, 0).written);
    // The repaint clears the color as well as the text of cells left from the previous frame.
    EXPECT_FALSE(model.Grid(MeasurementList::kGps).At(0, 2).colored);
}

// PRN 7 keeps its range from the later C/A, shown as 21563400.00, but gets no P1-CA because the P1
// came first.
TEST(MeasurementViewModelTest, DifferencesNeedTheCaReferenceEarlierInTheFrame) {
    GlonassChannelTable channels;
    MeasurementViewModel model(channels);
    // P1 before C/A: no P1-CA. A C/A without a valid range still shows itself but is no reference.
    Fill(channels, model, {
                    {7, kCoarse, 0, {Signal(ExtWord(0, 1, 40), 50), Signal(ExtWord(0, 0, 45), 0)}},
                    {9,
                     kCoarse,
                     0,
                     {Signal(ExtWord(0, 0, 45), int16_t(kMeasFineRangeInvalid)),
                      Signal(ExtWord(0, 1, 40), 50), Signal(ExtWord(1, 1, 38), 20)}},
                });
    const ViewCellGrid& gps = model.Grid(MeasurementList::kGps);
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 0), "7");
    EXPECT_EQ(Text(model, MeasurementList::kGps, 0, 1), "21563400.00");
    EXPECT_FALSE(gps.At(0, 3).written);
    EXPECT_EQ(Text(model, MeasurementList::kGps, 1, 0), "9");
    // A C/A whose fine range is kMeasFineRangeInvalid shows a range of 0.00 rather than the coarse
    // value, and its P1 and P2 get no difference.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 1, 1), "0.00");
    EXPECT_FALSE(gps.At(1, 3).written);
    EXPECT_FALSE(gps.At(1, 4).written);
    // P2 C/No comes without a reference.
    EXPECT_EQ(Text(model, MeasurementList::kGps, 1, 9), "38.000");
}

// A legacy frame with ids 139, 138 and 120. Ids 120 and 138 fill SBAS rows in id order, and 139
// lands in neither SBAS nor GPS.
TEST(MeasurementViewModelTest, SbasRangeEndsAtPrn138) {
    const std::string frame = MeasTestFrame("[MEAS1B]", 0,
                                            LegacyMeasPayload(0, {{1, 1, 139, 0, 90, 40, 0, 38000000, 0},
                                                                  {1, 2, 138, 0, 90, 41, 0, 37000000, 0},
                                                                  {1, 3, 120, 0, 90, 42, 0, 36000000, 0}}));
    GlonassChannelTable channels;
    CZephMEAS1B message(channels);
    ASSERT_TRUE(message.Decode(frame.data(), int(frame.size())));
    MeasurementViewModel model(channels);
    model.Update(message);
    EXPECT_EQ(Text(model, MeasurementList::kSbas, 0, 0), "120");
    EXPECT_EQ(Text(model, MeasurementList::kSbas, 1, 0), "138");
    EXPECT_EQ(Text(model, MeasurementList::kSbas, 1, 1), "37000000.00");
    EXPECT_FALSE(model.Grid(MeasurementList::kSbas).At(2, 0).written);
    for (int row = 0; row < MeasurementViewModel::kGpsRows; ++row)
        EXPECT_FALSE(model.Grid(MeasurementList::kGps).At(row, 0).written) << row;
}

// Slot 8 travels as id 45 (slot + 37) and shows as 8. The same frame is decoded twice, first with
// the slot's default channel and then with channel -3, so every phase must follow the wavelength
// the table gives for the current channel.
TEST(MeasurementViewModelTest, GlonassUsesTheSlotsWavelengthAfterAChannelUpdate) {
    const int slot = 8;
    const std::vector<PackedSatellite> frame = {
        {uint8_t(slot + 37),
         kCoarse,
         0,
         {Signal(ExtWord(0, 0, 43, 0, 1, 1), 0, 100), Signal(ExtWord(1, 0, 39, 0, 0, 1), 19, 100),
          Signal(ExtWord(0, 1, 41), 30), Signal(ExtWord(1, 1, 37), -40)}}};
    GlonassChannelTable channels;
    MeasurementViewModel model(channels);
    for (int channel : {GlonassChannelTable::DefaultSlotChannel(slot), -3}) {
        SCOPED_TRACE(channel);
        // The assertion accepts a false return from UpdateSlotChannel only for the slot's default
        // channel.
        ASSERT_TRUE(channels.UpdateSlotChannel(slot, channel) ||
                    channel == GlonassChannelTable::DefaultSlotChannel(slot));
        Fill(channels, model, frame);
        const double g1 = GlonassChannelTable::WavelengthByChannel(GlonassBand::G1, channel);
        const double g2 = GlonassChannelTable::WavelengthByChannel(GlonassBand::G2, channel);
        const ViewCellGrid& glonass = model.Grid(MeasurementList::kGlonass);
        EXPECT_EQ(Text(model, MeasurementList::kGlonass, 0, 0), "8");
        // The quality mark adds "  +", the half-cycle mark paints the cell.
        EXPECT_EQ(Text(model, MeasurementList::kGlonass, 0, 2), FormatString("%.2f  +", 100 * g1));
        EXPECT_EQ(glonass.At(0, 2).background, kCyan);
        // GLONASS columns differ from GPS. The G2 C/A difference of 19 - 0 cm sits in column 6
        // with its phase in column 7, and the P1 and P2 differences sit in columns 4 and 5.
        EXPECT_EQ(Text(model, MeasurementList::kGlonass, 0, 6), "0.19");
        EXPECT_EQ(Text(model, MeasurementList::kGlonass, 0, 7), FormatString("%.2f", 0.19 + 100 * g2));
        EXPECT_EQ(glonass.At(0, 7).background, kCyan);
        EXPECT_EQ(Text(model, MeasurementList::kGlonass, 0, 4), "0.30");
        EXPECT_EQ(Text(model, MeasurementList::kGlonass, 0, 5), "-0.40");
        // GLONASS C/No shows two decimals where GPS shows three.
        EXPECT_EQ(Text(model, MeasurementList::kGlonass, 0, 8), "43.00");
        EXPECT_EQ(Text(model, MeasurementList::kGlonass, 0, 9), "39.00");
    }
}

}  // namespace
