#pragma once
// "[CODENAVSTATUS1B]" dump: the code solution's epoch line, then one line per satellite record.

#include "logtools/dump/DumpNavStatusHandler.h"
#include "message/CZephCODENAVSTATUS1B.h"

class DumpMessageCODENAVSTATUS1B : public DumpNavStatusHandler<CZephCODENAVSTATUS1B, CCodeNavSatStatus> {
  public:
    DumpMessageCODENAVSTATUS1B();

    void WriteHeader(FILE* out) override;

  private:
    int SatelliteCount(const CZephCODENAVSTATUS1B& message) const override;
    std::string EpochLine(const CZephCODENAVSTATUS1B& message) const override;
    std::string SatelliteLine(const CCodeNavSatStatus& satellite) const override;
};
