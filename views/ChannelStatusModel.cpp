/*
 * Turns each channel-status message into three cell grids, one per satellite list. Row records
 * keep each satellite on the row it had in the previous frame. Update clears the cells, finds or
 * takes a row for every satellite block, and fills the columns of the signal group each channel
 * falls into. Afterwards it frees the records of satellites the frame did not contain.
 */
#include "views/ChannelStatusModel.h"

#include <cstring>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/TextHelpers.h"
#include "views/ChannelSignalNames.h"
#include "widgets/ColorRef.h"

namespace {

constexpr uint32_t kShade = ColorRef::Rgb(245, 245, 245);

const char* MultipathText(uint8_t value) {
    switch (value) {
        case 1:
            return "-";
        case 2:
            return "+";
        default:
            return "0";
    }
}

const char* AllocationText(uint8_t value) {
    switch (value) {
        case 1:
            return "N";
        case 2:
            return "D";
        case 3:
            return "C";
        default:
            return "0";
    }
}

}  // namespace

ChannelStatusModel::ChannelStatusModel()
    : grids_{ViewCellGrid(0, ColumnCount(kGps)), ViewCellGrid(0, ColumnCount(kGlonass)),
             ViewCellGrid(0, ColumnCount(kSbas))} {
    // Shading is set once here, and each grid keeps it across later updates.
    for (int list = 0; list < kListCount; ++list) ShadeColumns(List(list));
}

int ChannelStatusModel::ColumnCount(List list) {
    // The GPS and SBAS lists have 3 + 7 × 5 = 38 columns, and GLONASS has 3 + 7 × 4 = 31.
    return kFirstGroupColumn + kGroupColumns * (list == kGlonass ? kGlonassGroups : kGpsGroups);
}

void ChannelStatusModel::ShadeColumns(List list) {
    ViewCellGrid& grid = grids_[list];
    if (list == kGlonass) {
        // Columns 3 to 16 are the first two GLONASS groups.
        grid.ShadeColumns(3, 16, ColorRef::kBlack, kShade);
        return;
    }
    for (int group : {0, 2, 4}) {
        const int first = kFirstGroupColumn + kGroupColumns * group;
        grid.ShadeColumns(first, first + kGroupColumns - 1, ColorRef::kBlack, kShade);
    }
}

int ChannelStatusModel::ListOfSatType(uint8_t satType) {
    switch (satType) {
        case kChnlSatGps:
            return kGps;
        case kChnlSatSbas:
            return kSbas;
        case kChnlSatGlonass:
            return kGlonass;
        default:
            return -1;
    }
}

// The low seven bits are the code, and bit 7 only matters for code 13. For example, 0x8D gives
// code 13 with the flag set, which is group 1, while 0x0D gives group 0. For GLONASS, codes 26 to
// 29 map to groups 0 to 3, so code 27 is group 1.
int ChannelStatusModel::SignalGroup(List list, uint8_t p1ValCode) {
    const int code = p1ValCode & 0x7F;
    const bool p1Val = (p1ValCode & 0x80) != 0;
    if (list == kGlonass) {
        if (code >= ChannelSignalNames::kGlonassG1C && code <= ChannelSignalNames::kGlonassG2P)
            return code - ChannelSignalNames::kGlonassG1C;
        return -1;
    }
    switch (code) {
        case 3:
            return 0;
        case 13:
            return p1Val ? 1 : 0;
        case 11:
        case 15:
        case 17:
            return 1;
        case 12:
        case 14:
        case 16:
            return 2;
        case 5:
        case 6:
            return 3;
        case 2:
        case 7:
        case 8:
            return 4;
        default:
            return -1;
    }
}

uint32_t ChannelStatusModel::StateBackground(List list, int group, int state) {
    if (state >= 2 && state <= 4) return ColorRef::Rgb(255, 0, 0);
    if (state == 21) return ColorRef::Rgb(0, 255, 0);
    if (state >= 23 && state <= 25) return ColorRef::Rgb(0, 160, 0);
    // For GPS and SBAS, groups 0 and 2 otherwise keep the shaded background.
    if (list != kGlonass && (group == 0 || group == 2)) return kShade;
    return ColorRef::kWhite;
}

int ChannelStatusModel::FindRow(List list, int satellite, int rowsAtStart) {
    Records& records = records_[list];
    int row = -1;
    // Searches only the rows that existed before this update, from the last one up, so a satellite
    // found earlier keeps its row.
    for (int r = rowsAtStart - 1; r >= 0 && row < 0; --r)
        if (records[size_t(r)].satellite == satellite) row = r;
    ViewCellGrid& grid = grids_[list];
    // Without a match, the first row whose record is free is reused. Only when there is none is a
    // row appended, up to 33 rows.
    for (int r = 0; r < grid.RowCount() && row < 0; ++r)
        if (!records[size_t(r)].used) row = r;
    if (row < 0 && grid.RowCount() < kMaxRows) {
        row = grid.RowCount();
        grid.SetRowCount(row + 1);
    }
    if (row < 0) return -1;
    // Marks the record as seen, so the sweep at the end of Update keeps it.
    records[size_t(row)] = {satellite, true, true};
    return row;
}

void ChannelStatusModel::Update(const CZephCHNLSTATUS1B& message) {
    std::array<int, kListCount> rowsAtStart{};
    for (int list = 0; list < kListCount; ++list) {
        rowsAtStart[size_t(list)] = grids_[list].RowCount();
        grids_[list].ClearCells();
    }
    // The highest state written in this update, by list, group and satellite number.
    int highest[kListCount][kGpsGroups][256];
    // Setting every byte to 0xFF makes each int -1, which is below every state, so the first named
    // state of a group always wins.
    std::memset(highest, -1, sizeof highest);

    for (uint8_t b = 0; b < message.GetNumBlk(); ++b) {
        const ChnlStatusSatBlock& sat = message.GetSatBlock(b);
        const int listIndex = ListOfSatType(sat.GetSatType());
        if (listIndex < 0) continue;
        const List list = List(listIndex);
        // A block whose list is already full of other satellites gets -1 and is skipped.
        const int row = FindRow(list, sat.GetPRN(), rowsAtStart[size_t(list)]);
        if (row < 0) continue;
        ViewCellGrid& grid = grids_[list];
        grid.Write(row, 0, FormatString("%u", unsigned(sat.GetPRN())));
        grid.Write(row, 1, FormatString("%u", unsigned(sat.GetAzimuth())));
        grid.Write(row, 2, FormatString("%u", unsigned(sat.GetElev())));

        for (uint8_t c = 0; c < sat.GetChBlk(); ++c) {
            const ChnlStatusChnlBlock& channel = sat.GetChnlBlock(c);
            const int group = SignalGroup(list, channel.GetP1ValCode());
            if (group < 0) continue;
            const int column = kFirstGroupColumn + kGroupColumns * group;
            const int state = channel.GetChSt();
            // Only states below 27 compete. A lower or equal state for a group already written is
            // skipped whole, so its other cells are not written. A channel with an unnamed state
            // still writes its other cells but leaves the state cell alone.
            if (state < kFirstUnnamedState) {
                // Indexed by the satellite's 8-bit PRN, which is why the array has 256 entries.
                int& best = highest[list][group][sat.GetPRN()];
                if (best >= state) continue;
                best = state;
                grid.Write(row, column + 1, ChannelSignalNames::TrackingStateName(state));
                grid.Color(row, column + 1, ColorRef::kBlack, StateBackground(list, group, state));
            }
            grid.Write(row, column + 2, FormatString("%.2f", channel.GetCN0DbHz()));
            // The costas byte is read as signed hundredths: a raw 0xF6 becomes -10 and shows as
            // "-0.10".
            grid.Write(row, column + 3,
                       FormatString("%.2f", static_cast<int8_t>(channel.GetCostas()) / 100.0));
            grid.Write(row, column, FormatString("%u", unsigned(channel.GetChNum())));
            grid.Write(row, column + 4, MultipathText(channel.GetChnlMM()));
            grid.Write(row, column + 5, AllocationText(channel.GetChAlloc()));
            grid.Write(row, column + 6, FormatString("%d", int(channel.GetChTmo())));
        }
    }

    // Records not seen in this frame are freed so their rows can be reused, and every seen flag is
    // reset for the next frame.
    for (Records& records : records_) {
        for (RowRecord& record : records) {
            if (!record.seen) record = RowRecord{};
            record.seen = false;
        }
    }
}

void ChannelStatusModel::EmptyList(List list) {
    records_[list].fill(RowRecord{});
    grids_[list].SetRowCount(0);
}
