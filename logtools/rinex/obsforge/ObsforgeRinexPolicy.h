#pragma once
// Obsforge's conversion: its own decoders, six systems, QZSS filed under its RINEX 2 numbers, its
// own frame names and week rules, satellites RINEX 2 cannot list left out, statuses that name the
// input, a result per file.

#include <memory>

#include "logtools/rinex/RinexProgramPolicy.h"

class ObsforgeRinexPolicy : public RinexProgramPolicy {
  public:
    ObsforgeRinexPolicy();

    const char* EngineVersion() const override;
    const RinexMessageSet& Messages() const override { return messages_; }
    bool DetectFramedLog(FILE* log, GlonassChannelTable& channels,
                         const RinexControl& control) const override;
    LogFrameNaming FrameNaming() const override { return LogFrameNaming::kNameLists; }
    bool MeasuresConstellation(int constellation) const override;
    bool FilesQzssPrnsAsQzss() const override { return true; }
    int FrameWeek(int week) const override;
    int SubframeWeek(int week10) const override;
    bool TakesEphemerisOf(int constellation) const override;
    bool LeavesOutUnlisted() const override { return true; }
    std::string NoHeaderStatus(const std::string& inputTitle) const override;
    std::string NoObservationsStatus(const std::string& inputTitle) const override;
    std::string NoLeapSecondsStatus() const override;
    bool NoticesNavFileFailure() const override { return false; }
    int SuccessResult() const override { return RINEX_RESULT_FILE_DONE; }

  private:
    RinexMessageSet messages_;
};

// The one policy every Obsforge job follows.
std::shared_ptr<const RinexProgramPolicy> ObsforgeRinexProgram();
