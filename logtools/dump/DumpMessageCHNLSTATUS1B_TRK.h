#pragma once
// "[CHNLSTATUS1B]" matrix dump: per frame the channel state of every satellite and signal, and of the L-band
// channel.

#include "logtools/dump/DumpChnlStatusMatrix.h"

class DumpMessageCHNLSTATUS1B_TRK : public DumpChnlStatusMatrix {
  private:
    std::string HeaderText() const override;
    void AppendCells(const ChnlStatusSlotTable& table, std::string& row) const override;
};
