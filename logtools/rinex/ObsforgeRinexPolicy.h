#pragma once
// Obsforge's conversion: six systems, its own frame names and week rules, satellites RINEX 2
// cannot list left out, statuses that name the input, a result per file.

#include "logtools/rinex/RinexProgramPolicy.h"

class ObsforgeRinexPolicy : public RinexProgramPolicy {
  public:
    RinexProfile Profile() const override { return RinexProfile::Obsforge; }
    const char* EngineVersion() const override;
    bool DetectFramedLog(FILE* log, const RinexMessageSet& messages, GlonassChannelTable& channels,
                         const RinexControl& control) const override;
    LogFrameNaming FrameNaming() const override { return LogFrameNaming::kNameLists; }
    int FrameWeek(int week) const override;
    bool TakesEphemerisOf(int constellation) const override;
    bool LeavesOutUnlisted() const override { return true; }
    std::string NoHeaderStatus(const std::string& inputTitle) const override;
    std::string NoObservationsStatus(const std::string& inputTitle) const override;
    std::string NoLeapSecondsStatus() const override;
    bool NoticesNavFileFailure() const override { return false; }
    int SuccessResult() const override { return RINEX_RESULT_FILE_DONE; }
};
