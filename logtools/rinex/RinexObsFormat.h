#pragma once
// One observation-file format under the engine's passes.

#include <cstdio>

#include "logtools/rinex/RinexObsOptions.h"
#include "logtools/rinex/RinexTypes.h"

class RinexObsFormat {
  public:
    virtual ~RinexObsFormat() = default;
    // Each returns false when the stream refused a byte.
    virtual bool WriteHeader(FILE* obs, const RinexHeaderInfo& header) = 0;
    virtual bool WriteEpoch(FILE* obs, const RinexHeaderInfo& header, RinexEpoch& epoch,
                            const RinexObsOptions& options) = 0;
    virtual bool Finish(FILE* obs) = 0;
};
