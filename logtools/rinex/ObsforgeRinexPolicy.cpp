#include "logtools/rinex/ObsforgeRinexPolicy.h"

#include <memory>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexTime.h"
#include "message/CZephMEAS1B.h"
#include "message/TextHelpers.h"

const char* ObsforgeRinexPolicy::EngineVersion() const { return kObsforgeEngineVersion; }

bool ObsforgeRinexPolicy::DetectFramedLog(FILE* log, const RinexMessageSet& messages,
                                          GlonassChannelTable& channels, const RinexControl& control) const {
    const std::unique_ptr<CZephMEAS1B> meas = messages.MakeMeasurements(channels);
    return DetectZephLogInWholeLog(log, *meas, &control);
}

int ObsforgeRinexPolicy::FrameWeek(int week) const { return RinexObsforgeWeek(week); }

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
