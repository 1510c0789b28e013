#include "views/CorrectionSatelliteTable.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "message/CZephHRSATLIST1B.h"
#include "message/TextHelpers.h"

uint32_t CorrectionSatelliteTable::Update(const CZephHRSATLIST1B& list, uint32_t statusSatelliteId) {
    count_ = std::min<int>(list.GetNumSatBlocks(), kMaxSatellites);
    ids_.fill(0);
    int inUseIndex = -1;
    int statusIndex = -1;
    for (int i = 0; i < count_; ++i) {
        const HrSatBlock& block = list.GetSatBlock(i);
        if ((block.GetMode() & 0x10) != 0) inUseIndex = i;
        if (block.GetSatId() == statusSatelliteId) statusIndex = i;
        ids_[size_t(i)] = block.GetSatId();
    }

    std::vector<Row> previous = std::move(rows_);
    rows_.clear();
    figures_.resize(size_t(count_));
    for (int i = 0; i < count_; ++i) {
        const HrSatBlock& block = list.GetSatBlock(i);
        const Figures figures{block.GetSatId(), block.GetLook(), block.GetLongitude()};
        Row row;
        if (size_t(i) < previous.size() && figures_[size_t(i)] == figures) {
            row.id = std::move(previous[size_t(i)].id);
            row.angle = std::move(previous[size_t(i)].angle);
            row.longitude = std::move(previous[size_t(i)].longitude);
        } else {
            figures_[size_t(i)] = figures;
            row.id = FormatString("%3d", int(block.GetSatId()));
            row.angle = "<" + FormatString("%3d", int(block.GetLook()));
            row.longitude = FormatString("%4.1f", block.GetLongitude());
        }
        if (i == inUseIndex) {
            row.inUse = kIconOrange;
            row.selected = true;
        } else if (i == statusIndex && inUseIndex < 0) {
            row.inUse = kIconGreen;
            row.selected = true;
        }
        rows_.push_back(row);
    }
    autoSelected_ = false;

    if (inUseIndex >= 0) return ids_[size_t(inUseIndex)];
    if (statusIndex >= 0) return ids_[size_t(statusIndex)];
    return 0;
}

std::string CorrectionSatelliteTable::Click(int row, int column) {
    if (column != kColumnSelect || row < 0 || row > count_) return "";
    for (Row& satellite : rows_) {
        satellite.inUse = kIconGrey;
        satellite.selected = false;
    }
    if (row == count_) {
        autoSelected_ = true;
        return "[HELIORAYALTSAT]OFF\r\n";
    }
    if (ids_[size_t(row)] == 0) return "";
    rows_[size_t(row)].inUse = kIconOrange;
    rows_[size_t(row)].selected = true;
    autoSelected_ = false;
    return FormatString("[HELIORAYALTSAT]ON,%u\r\n", unsigned(ids_[size_t(row)]));
}
