#pragma once
// The position view's texts, fed with decoded position frames and the receiver's replies about
// process rates, antenna offsets, the correction engine's mode and correction age limits.
// Receiver text is kept as it came, cut at its line end and its check suffix.

#include <string>

#include "views/PvtCorrectionKind.h"
#include "views/PvtPaneTexts.h"

class CZephPVT1B;

class PvtViewModel {
  public:
    const PvtPaneTexts& Texts() const { return texts_; }
    PvtCorrectionKind::Kind GetCorrectionKind() const { return correctionKind_; }

    // A "[PVT1B]" or "[PVT2B]" frame that decoded.
    void ApplyFrame(const CZephPVT1B& pvt);

    // Each takes the whole reply, keyword included; false when it changed nothing shown.
    bool ApplyProcessRate(const std::string& reply);
    bool ApplyAntennaHeight(const std::string& reply);
    bool ApplyEngineMode(const std::string& reply);
    // The age-limit replies: true when the age limit was taken (the information panel wants it).
    bool ApplyRtkTimeout(const std::string& reply);
    bool ApplyCorrectionTimeout(const std::string& reply);

    // "Helioray Engine Mode:" from the two flags.
    static const char* EngineModeText(bool gpsMode, bool gnssMode);
    // "%c %3d° %02d' %.4f\"" of an angle, hemisphere from its sign; the placeholder when the
    // angle cannot be split into degrees, minutes and seconds.
    static std::string AngleText(double degrees, char positive, char negative);

  private:
    void ClearForInvalidFrame();
    void ApplyStatus(const CZephPVT1B& pvt);

    PvtPaneTexts texts_;
    std::string summary_;
    std::string navigationMode_;
    PvtCorrectionKind::Kind correctionKind_ = PvtCorrectionKind::kNone;
};
