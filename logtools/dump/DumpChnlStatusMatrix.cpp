#include "logtools/dump/DumpChnlStatusMatrix.h"

#include "message/CZephCHNLSTATUS1B.h"
#include "message/TextHelpers.h"

void DumpChnlStatusMatrix::WriteHeader(FILE* out) {
    table_.Clear();
    WriteTextMode(out, HeaderText() + "\n");
}

void DumpChnlStatusMatrix::WriteRecord(const CZephCHNLSTATUS1B& frame, FILE* out) {
    table_.Update(frame);
    // The first cell, under the header's title, stays empty.
    std::string row =
        FormatString("\t%u\t%.4f\t%.4f\t", unsigned(frame.GetWeek()), frame.GetTowMs() / 1000.0, DeltaT());
    AppendCells(table_, row);
    row += "\n";
    WriteTextMode(out, row);
}

void DumpChnlStatusMatrix::AppendNames(SlotGroup group, const char* suffix, std::string& text) {
    const int first = ChnlStatusSlotTable::FirstNumber(group);
    for (int i = 0; i < ChnlStatusSlotTable::SlotCount(group); ++i) {
        text += "P" + std::to_string(first + i) + suffix + "\t";
    }
}

void DumpChnlStatusMatrix::AppendPositiveCell(int value, std::string& row) {
    if (value > 0) row += std::to_string(value);
    row += "\t";
}
