#pragma once
// "[PHASENAVSTATUS1B]" dump: the phase filter's epoch line, then one line per satellite record.

#include "logtools/dump/DumpNavStatusHandler.h"
#include "message/CZephPHASENAVSTATUS1B.h"

class DumpMessagePHASENAVSTATUS1B : public DumpNavStatusHandler<CZephPHASENAVSTATUS1B, CPhaseNavSatStatus> {
  public:
    DumpMessagePHASENAVSTATUS1B();

    void WriteHeader(FILE* out) override;

  private:
    int SatelliteCount(const CZephPHASENAVSTATUS1B& message) const override;
    std::string EpochLine(const CZephPHASENAVSTATUS1B& message) const override;
    std::string SatelliteLine(const CPhaseNavSatStatus& satellite) const override;
};
