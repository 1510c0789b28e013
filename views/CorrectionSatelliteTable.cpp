/*
 * Rebuilds the correction-satellite rows from each decoded satellite list and turns clicks in the
 * Select column into receiver commands. Update remembers the figures each row's texts came from,
 * so a list like the previous one changes nothing. Changed reports whether the rows or the Auto
 * choice moved. Click clears every mark, then marks the chosen row or sets Auto.
 */
#include "views/CorrectionSatelliteTable.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "message/CZephHRSATLIST1B.h"
#include "message/TextHelpers.h"

uint32_t CorrectionSatelliteTable::Update(const CZephHRSATLIST1B& list, uint32_t statusSatelliteId) {
    // Capped at 18 blocks. If several blocks carry mode bit 0x10 or the status id, the last one
    // wins.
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

    // The rows are rewritten in place, keeping their texts' room: a list like the one before
    // changes nothing and allocates nothing.
    const size_t before = rows_.size();
    // A pending Auto choice or a new row count counts as a change even when the texts match.
    changed_ = autoSelected_ || before != size_t(count_);
    rows_.resize(size_t(count_));
    figures_.resize(size_t(count_));
    const auto show = [&](std::string& shown, const std::string& text) {
        if (shown == text) return;
        shown = text;
        changed_ = true;
    };
    for (int i = 0; i < count_; ++i) {
        const HrSatBlock& block = list.GetSatBlock(i);
        const Figures figures{block.GetSatId(), block.GetLook(), block.GetLongitude()};
        Row& row = rows_[size_t(i)];
        if (size_t(i) >= before || !(figures_[size_t(i)] == figures)) {
            figures_[size_t(i)] = figures;
            show(row.id, FormatString("%3d", int(block.GetSatId())));
            show(row.angle, "<" + FormatString("%3d", int(block.GetLook())));
            show(row.longitude, FormatString("%4.1f", block.GetLongitude()));
        }
        Icon inUse = kIconGrey;
        // For example, with ids 358 and 402 and bit 0x10 on 402, row 1 is orange and 402 is
        // returned whatever the status id is. Green appears only when no block has the bit.
        if (i == inUseIndex)
            inUse = kIconOrange;
        else if (i == statusIndex && inUseIndex < 0)
            inUse = kIconGreen;
        const bool selected = inUse != kIconGrey;
        if (row.inUse != inUse || row.selected != selected) changed_ = true;
        row.inUse = inUse;
        row.selected = selected;
    }
    autoSelected_ = false;

    if (inUseIndex >= 0) return ids_[size_t(inUseIndex)];
    if (statusIndex >= 0) return ids_[size_t(statusIndex)];
    return 0;
}

std::string CorrectionSatelliteTable::Click(int row, int column) {
    // Only the Select column counts, and row count_ is the Auto row.
    if (column != kColumnSelect || row < 0 || row > count_) return "";
    for (Row& satellite : rows_) {
        satellite.inUse = kIconGrey;
        satellite.selected = false;
    }
    if (row == count_) {
        autoSelected_ = true;
        return "[HELIORAYALTSAT]OFF\r\n";
    }
    // A row whose id is 0 clears every mark but sends nothing.
    if (ids_[size_t(row)] == 0) return "";
    rows_[size_t(row)].inUse = kIconOrange;
    rows_[size_t(row)].selected = true;
    autoSelected_ = false;
    // Clicking a row whose id is 402 gives "[HELIORAYALTSAT]ON,402\r\n".
    return FormatString("[HELIORAYALTSAT]ON,%u\r\n", unsigned(ids_[size_t(row)]));
}
