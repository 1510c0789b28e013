#pragma once
// One observation-file format under the engine's passes.

#include <cstdio>

#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexObsOptions.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "logtools/rinex/RinexTypes.h"

class RinexObsFormat {
  public:
    virtual ~RinexObsFormat() = default;
    // Each returns false when the stream refused a byte.
    virtual bool WriteHeader(FILE* obs, const RinexHeaderInfo& header) = 0;
    // One epoch the epoch filter took; phases, which observed its frame, gives and takes the
    // loss-of-lock memory of the phases written.
    virtual bool WriteEpoch(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
                            RinexPhaseMemory& phases, const RinexObsOptions& options) = 0;
    virtual bool Finish(FILE* obs) = 0;
};
