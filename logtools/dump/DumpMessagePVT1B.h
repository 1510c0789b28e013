#pragma once
// "[PVT1B]" dump: one line per solution, with offsets from the truth position and the accuracy
// index. Compact frames give 46 columns, full-form frames the first 35.

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephPVT1B.h"

class DumpMessagePVT1B : public DumpFrameHandler<CZephPVT1B> {
  public:
    void WriteHeader(FILE* out) override;

  private:
    void WriteRecord(const CZephPVT1B& pvt, FILE* out) override;
};
