#include "views/PvtViewModel.h"

#include <cctype>
#include <cmath>
#include <vector>

#include "message/AngleSplit.h"
#include "message/CZephPVT1B.h"
#include "message/ZephAntenna.h"
#include "message/NavStatusText.h"
#include "message/TextFields.h"
#include "message/TextHelpers.h"

namespace {

// "%3d mm" of a correction in metres, truncated toward zero; "n/a" when it is no number of
// millimetres that fits.
std::string MillimetreText(double metres) {
    const double millimetres = std::trunc(metres * 1000.0);
    if (!std::isfinite(millimetres) || std::fabs(millimetres) > 1e9) return "n/a";
    return FormatString("%3d mm", static_cast<int>(millimetres));
}

}  // namespace

const char* PvtViewModel::EngineModeText(bool gpsMode, bool gnssMode) {
    if (gpsMode && gnssMode) return "GPS and GNSS Modes Enabled; GNSS Takes Priority";
    if (gpsMode) return "GPS Mode";
    if (gnssMode) return "GNSS Mode";
    return "Not Defined";
}

std::string PvtViewModel::AngleText(double degrees, char positive, char negative) {
    const std::string text = HemisphereDmsText(degrees, positive, negative);
    return text.empty() ? PvtPaneTexts::kAnglePlaceholder : text;
}

void PvtViewModel::ApplyFrame(const CZephPVT1B& pvt) {
    texts_.position.datum = pvt.GetDatumText();
    if (!pvt.IsNavValid()) {
        ClearForInvalidFrame();
        return;
    }
    ApplyStatus(pvt);

    PvtPaneTexts::Position& position = texts_.position;
    position.latitude = AngleText(pvt.GetLatitude(), 'N', 'S');
    position.longitude = AngleText(pvt.GetLongitude(), 'E', 'W');
    position.height = FormatString("%.4f", pvt.GetHeight());
    position.altitude = FormatString("%.4f", double(pvt.GetHeight()) - double(pvt.GetGeoidSeparation()));

    PvtPaneTexts::Velocity& velocity = texts_.velocity;
    velocity.east = FormatString("%.4f", pvt.GetEVel());
    velocity.north = FormatString("%.4f", pvt.GetNVel());
    velocity.up = FormatString("%.4f", pvt.GetUVel());
    velocity.groundSpeed = FormatString("%.4f", pvt.GetSpeed());
    velocity.groundTrack = FormatString("%.4f", pvt.GetHeading());

    PvtPaneTexts::ErrorEstimate& error = texts_.errorEstimate;
    error.hdop = FormatString("%.1f", pvt.GetHDop());
    error.vdop = FormatString("%.1f", pvt.GetVDop());
    error.pdop = FormatString("%.1f", pvt.GetPDop());
    error.timeFom = FormatString("%3d", pvt.GetTimeQuality());
    error.positionFom = FormatString("%d", pvt.GetFom());
    error.northDeviation = FormatString("%.3f", pvt.GetLatDev());
    error.eastDeviation = FormatString("%.3f", pvt.GetLonDev());
    error.upDeviation = FormatString("%.3f", pvt.GetHtDev());

    PvtPaneTexts::NavigationStatus& status = texts_.navigationStatus;
    status.summary = summary_;
    status.navigationMode = navigationMode_;
    status.constellation = std::string(pvt.HasGPSSatMasks() ? "GPS" : "") + (pvt.HasGLNSatMasks() ? "/GLONASS" : "");
    status.correctionAge = FormatString("%.1f", pvt.GetCorrAge());

    PvtPaneTexts::SolidEarth& earth = texts_.solidEarth;
    if (pvt.IsSetCorrApplied()) {
        earth.north = MillimetreText(pvt.GetNSetCorr());
        earth.east = MillimetreText(pvt.GetESetCorr());
        earth.up = MillimetreText(pvt.GetUSetCorr());
        earth.applied = "Applied";
    } else {
        earth.north = earth.east = earth.up = earth.applied = "Not Applied";
    }
}

void PvtViewModel::ApplyStatus(const CZephPVT1B& pvt) {
    uint8_t packedMode = 0;
    if (pvt.IsCompact()) {
        const uint8_t status = pvt.GetNavSts();
        std::string mode;
        if (status & 0x01) {
            summary_ = "Nav valid";
            mode = std::string((status & 0x04) ? ": 3D" : ": 2D") + ((status & 0x08) ? ": Dual freq" : ": Single freq");
        }
        summary_ += pvt.IsDopplerUsed() ? "/Doppler used" : "/No Doppler";
        summary_ += pvt.IsRapidRecoveryActive() ? "/Rapid Recovery Active" : "/Rapid Recovery Inactive";
        packedMode = pvt.GetPackedNavMode();
        navigationMode_ = FormatNavSolutionText(packedMode) + mode;
    } else {
        summary_ = "No Advanced Summary Status Available (refer to the ICD)";
        navigationMode_ = FormatNavModeText(pvt.GetNavMode(), pvt.GetDgpsCorrSource());
    }
    correctionKind_ = PvtCorrectionKind::FromPackedNavMode(packedMode);
    texts_.navigationStatus.correctionKind = PvtCorrectionKind::Text(correctionKind_);
}

void PvtViewModel::ClearForInvalidFrame() {
    PvtPaneTexts::NavigationStatus& status = texts_.navigationStatus;
    status.summary = "Nav invalid";
    status.navigationMode = status.correctionAge = status.correctionKind = " ";
    status.constellation.clear();
    texts_.position = PvtPaneTexts::Position{};
    texts_.velocity = PvtPaneTexts::Velocity{"", "", "", "", ""};
    texts_.errorEstimate = PvtPaneTexts::ErrorEstimate{"", "", "", "", "", "", "", ""};
    summary_.clear();
    navigationMode_.clear();
}

bool PvtViewModel::ApplyProcessRate(const std::string& reply) {
    static constexpr size_t kKeywordLength = 13;  // "[PROCESSRATE]"
    // A profile listing's line carries a check suffix: no part of the measurement rate.
    const std::string line = ReplyLineText(reply);
    if (line.size() <= kKeywordLength) return false;
    const std::vector<std::string> tokens =
        SplitFields(line.substr(kKeywordLength), ", ", EmptyFields::kDrop);
    if (tokens.size() < 2) return false;
    texts_.position.navigationRate = tokens[0];
    texts_.position.measurementRate = tokens[1];
    return true;
}

bool PvtViewModel::ApplyAntennaHeight(const std::string& reply) {
    ZephAntenna antenna;
    if (!antenna.Decode(reply.data(), int(reply.size()))) return false;
    PvtPaneTexts::Antenna& texts = texts_.antenna;
    if (antenna.IsApplied()) {
        texts.phaseCenterHeight = FormatString("%4d mm", antenna.GetPhaseCenterH1());
        texts.slantRange = FormatString("%4d mm", antenna.GetSlantRange());
        texts.radiusAntennaBody = FormatString("%4d mm", antenna.GetRadiusAntennaBody());
        texts.applied = "Applied";
    } else {
        texts.phaseCenterHeight = texts.slantRange = texts.radiusAntennaBody = texts.applied = "Not Applied";
    }
    return true;
}

bool PvtViewModel::ApplyEngineMode(const std::string& reply) {
    std::string upper = reply;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    const std::string mode = GetReplyField(upper, 0, true);
    PvtPaneTexts::NavigationStatus& status = texts_.navigationStatus;
    const bool gps = mode.find("GPS") != std::string::npos;
    const bool gnss = !gps && mode.find("GNSS") != std::string::npos;
    const bool both = !gps && !gnss && mode.find("BOTH") != std::string::npos;
    status.gpsModeEnabled = gps || both;
    status.gnssModeEnabled = gnss || both;
    return true;
}

bool PvtViewModel::ApplyRtkTimeout(const std::string& reply) {
    if (correctionKind_ != PvtCorrectionKind::kRtk) return false;
    texts_.navigationStatus.ageLimit = GetReplyField(reply, 0, true);
    return true;
}

bool PvtViewModel::ApplyCorrectionTimeout(const std::string& reply) {
    const std::string source = GetReplyField(reply, 0, true);
    const bool matches = (correctionKind_ == PvtCorrectionKind::kHelioray && source == "HRQJV") ||
                         (correctionKind_ == PvtCorrectionKind::kSbas && source == "WAASEGNOS") ||
                         (correctionKind_ == PvtCorrectionKind::kRtcm && source == "RTCM1");
    if (!matches) return false;
    texts_.navigationStatus.ageLimit = GetReplyField(reply, 1, true);
    return true;
}
