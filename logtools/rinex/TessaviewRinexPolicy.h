#pragma once
// Tessaview's conversion: GPS, GLONASS and SBAS, the frame weeks as they are, one result for
// the whole job.

#include "logtools/rinex/RinexProgramPolicy.h"

class TessaviewRinexPolicy : public RinexProgramPolicy {
  public:
    RinexProfile Profile() const override { return RinexProfile::Tessaview; }
    const char* EngineVersion() const override;
    bool DetectFramedLog(FILE* log, const RinexMessageSet& messages, GlonassChannelTable& channels,
                         const RinexControl& control) const override;
    LogFrameNaming FrameNaming() const override { return LogFrameNaming::kLastLetter; }
    int FrameWeek(int week) const override { return week; }
    bool TakesEphemerisOf(int constellation) const override;
    bool LeavesOutUnlisted() const override { return false; }
    std::string NoHeaderStatus(const std::string& inputTitle) const override;
    std::string NoObservationsStatus(const std::string& inputTitle) const override;
    std::string NoLeapSecondsStatus() const override { return std::string(); }
    bool NoticesNavFileFailure() const override { return true; }
    int SuccessResult() const override { return RINEX_RESULT_COMPLETED; }
};
