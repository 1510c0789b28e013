#pragma once
// "[CHNLSTATUS1B]" matrix dump: per frame the C/N0 of every satellite and signal.

#include "logtools/dump/DumpChnlStatusMatrix.h"

class DumpMessageCHNLSTATUS1B_CNO : public DumpChnlStatusMatrix {
  private:
    std::string HeaderText() const override;
    void AppendCells(const ChnlStatusSlotTable& table, std::string& row) const override;
};
