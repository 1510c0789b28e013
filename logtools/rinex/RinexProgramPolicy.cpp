#include "logtools/rinex/RinexProgramPolicy.h"

#include "logtools/rinex/ObsforgeRinexPolicy.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"

std::unique_ptr<const RinexProgramPolicy> MakeRinexProgramPolicy(RinexProfile profile) {
    if (profile == RinexProfile::Obsforge) return std::make_unique<ObsforgeRinexPolicy>();
    return std::make_unique<TessaviewRinexPolicy>();
}
