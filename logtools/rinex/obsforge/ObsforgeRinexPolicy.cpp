#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"

#include "logtools/rinex/obsforge/ObsforgeMessageSet.h"
#include "logtools/rinex/obsforge/ObsforgeWeekRules.h"
#include "logtools/rinex/RinexEngine.h"
#include "message/CZephMEAS1B.h"
#include "message/TextHelpers.h"

namespace {

constexpr const char* kEngineVersion = "3.9.3";

}  // namespace

std::shared_ptr<const RinexProgramPolicy> ObsforgeRinexProgram() {
    static const std::shared_ptr<const RinexProgramPolicy> program = std::make_shared<ObsforgeRinexPolicy>();
    return program;
}

ObsforgeRinexPolicy::ObsforgeRinexPolicy() : messages_(ObsforgeMessageSet()) {}

const char* ObsforgeRinexPolicy::EngineVersion() const { return kEngineVersion; }

bool ObsforgeRinexPolicy::DetectFramedLog(FILE* log, GlonassChannelTable& channels,
                                          const RinexControl& control) const {
    const std::unique_ptr<CZephMEAS1B> meas = messages_.MakeMeasurements(channels);
    return DetectZephLogInWholeLog(log, *meas, &control);
}

bool ObsforgeRinexPolicy::MeasuresConstellation(int constellation) const {
    return constellation >= kRinexConstGps && constellation <= kRinexConstQzss;
}

int ObsforgeRinexPolicy::FrameWeek(int week) const { return ObsforgeFrameWeek(week); }

int ObsforgeRinexPolicy::SubframeWeek(int week10) const { return ObsforgeSubframeWeek(week10); }

bool ObsforgeRinexPolicy::TakesEphemerisOf(int constellation) const {
    return constellation >= kRinexConstGps && constellation <= kRinexConstQzss &&
           constellation != kRinexConstSbas;
}

std::string ObsforgeRinexPolicy::NoHeaderStatus(const std::string& inputTitle) const {
    return FormatString("Could Not Parse Header in (%s) - No valid files can be generated.",
                        inputTitle.c_str());
}

std::string ObsforgeRinexPolicy::NoObservationsStatus(const std::string& inputTitle) const {
    return FormatString("NoObservations Found in (%s) - No valid files can be generated.",
                        inputTitle.c_str());
}

std::string ObsforgeRinexPolicy::NoLeapSecondsStatus() const {
    return "Leap Second Not Found - No valid files can be generated.";
}
