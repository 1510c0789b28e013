#pragma once
// Tessaview's conversion: the message model's decoders, GPS, GLONASS and SBAS, the weeks as
// they are, one result for the whole job.

#include "logtools/rinex/RinexProgramPolicy.h"

class TessaviewRinexPolicy : public RinexProgramPolicy {
  public:
    const char* EngineVersion() const override;
    const RinexMessageSet& Messages() const override { return messages_; }
    bool DetectFramedLog(FILE* log, GlonassChannelTable& channels,
                         const RinexControl& control) const override;
    LogFrameNaming FrameNaming() const override { return LogFrameNaming::kLastLetter; }
    bool MeasuresConstellation(int constellation) const override;
    bool FilesQzssPrnsAsQzss() const override { return false; }
    int FrameWeek(int week) const override { return week; }
    int SubframeWeek(int week10) const override { return week10; }
    bool TakesEphemerisOf(int constellation) const override;
    bool LeavesOutUnlisted() const override { return false; }
    std::string NoHeaderStatus(const std::string& inputTitle) const override;
    std::string NoObservationsStatus(const std::string& inputTitle) const override;
    std::string NoLeapSecondsStatus() const override { return std::string(); }
    bool NoticesNavFileFailure() const override { return true; }
    int SuccessResult() const override { return RINEX_RESULT_COMPLETED; }

  private:
    RinexMessageSet messages_;  // empty: the message model's own classes
};
