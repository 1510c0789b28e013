#pragma once
// "[CHNLSTATUS1B]" matrix dump: per frame the azimuths, then the elevations, of the W, L1, G1
// and E1 slots.

#include "logtools/dump/DumpChnlStatusMatrix.h"

class DumpMessageCHNLSTATUS1B_AZEL : public DumpChnlStatusMatrix {
  private:
    std::string HeaderText() const override;
    void AppendCells(const ChnlStatusSlotTable& table, std::string& row) const override;
};
