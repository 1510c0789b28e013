#pragma once
// RINEX 2.10/2.11 observation files as a format of the engine.

#include "logtools/rinex/RinexObsEpochWriter.h"
#include "logtools/rinex/RinexObsFormat.h"

class RinexObs2Writer : public RinexObsFormat {
  public:
    bool WriteHeader(FILE* obs, const RinexHeaderInfo& header) override;
    bool WriteEpoch(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
                    RinexPhaseMemory& phases, const RinexObsOptions& options) override;
    bool Finish(FILE* obs) override;

  private:
    RinexObsEpochWriter epochWriter_;
};
