#include "logtools/rinex/TessaviewRinexPolicy.h"

#include <memory>

#include "logtools/rinex/RinexEngine.h"

namespace {

constexpr const char* kEngineVersion = "3.9.1";
constexpr const char* kNoValidFiles = "No valid files can be generated.";

}  // namespace

std::shared_ptr<const RinexProgramPolicy> TessaviewRinexProgram() {
    static const std::shared_ptr<const RinexProgramPolicy> program = std::make_shared<TessaviewRinexPolicy>();
    return program;
}

const char* TessaviewRinexPolicy::EngineVersion() const { return kEngineVersion; }

bool TessaviewRinexPolicy::DetectFramedLog(FILE* log, GlonassChannelTable& channels,
                                           const RinexControl&) const {
    return DetectZephLog(log, channels);
}

bool TessaviewRinexPolicy::MeasuresConstellation(int constellation) const {
    return constellation == kRinexConstGps || constellation == kRinexConstGlonass ||
           constellation == kRinexConstSbas;
}

bool TessaviewRinexPolicy::TakesEphemerisOf(int constellation) const {
    return constellation == kRinexConstGps || constellation == kRinexConstGlonass;
}

std::string TessaviewRinexPolicy::NoHeaderStatus(const std::string&) const { return kNoValidFiles; }

std::string TessaviewRinexPolicy::NoObservationsStatus(const std::string&) const { return kNoValidFiles; }
