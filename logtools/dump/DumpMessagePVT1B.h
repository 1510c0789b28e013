#pragma once
// "[PVT1B]" dump: one line per solution, with offsets from the truth position and the accuracy
// index. Compact frames give 46 columns, full-form frames the first 35.

#include "logtools/dump/DumpMessageHandler.h"

class CZephPVT1B;

class DumpMessagePVT1B : public DumpMessageHandler {
  public:
    DumpMessagePVT1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void WriteRecord(FILE* out, const CZephPVT1B& pvt);
};
