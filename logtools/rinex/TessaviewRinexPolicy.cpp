#include "logtools/rinex/TessaviewRinexPolicy.h"

#include "logtools/rinex/RinexEngine.h"

namespace {

constexpr const char* kNoValidFiles = "No valid files can be generated.";

}  // namespace

const char* TessaviewRinexPolicy::EngineVersion() const { return kRinexEngineVersion; }

bool TessaviewRinexPolicy::DetectFramedLog(FILE* log, const RinexMessageSet&, GlonassChannelTable& channels,
                                           const RinexControl&) const {
    return DetectZephLog(log, channels);
}

bool TessaviewRinexPolicy::TakesEphemerisOf(int constellation) const {
    return constellation == kRinexConstGps || constellation == kRinexConstGlonass;
}

std::string TessaviewRinexPolicy::NoHeaderStatus(const std::string&) const { return kNoValidFiles; }

std::string TessaviewRinexPolicy::NoObservationsStatus(const std::string&) const { return kNoValidFiles; }
