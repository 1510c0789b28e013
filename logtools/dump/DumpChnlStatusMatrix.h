#pragma once
// Base of the three channel-status matrix dumps (AZEL, TRK, CNO): one row per frame over a
// fixed column per satellite and signal, read from the dumper's own slot table. The header
// clears the table; the rows add nothing to the line count.

#include <string>

#include "logtools/dump/ChnlStatusSlotTable.h"
#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephCHNLSTATUS1B.h"

class DumpChnlStatusMatrix : public DumpFrameHandler<CZephCHNLSTATUS1B> {
  public:
    void WriteHeader(FILE* out) final;

  protected:
    // The header line without its line feed: title, Week, Time, dT and the cell names, each
    // followed by a TAB.
    virtual std::string HeaderText() const = 0;
    // Appends the row's cells, each followed by a TAB.
    virtual void AppendCells(const ChnlStatusSlotTable& table, std::string& row) const = 0;

    // "P<number><suffix>\t" for every slot of the group.
    static void AppendNames(SlotGroup group, const char* suffix, std::string& text);
    // "%d" of the value and a TAB; only the TAB when the value is not positive.
    static void AppendPositiveCell(int value, std::string& row);

  private:
    void WriteRecord(const CZephCHNLSTATUS1B& frame, FILE* out) final;

    ChnlStatusSlotTable table_;
};
