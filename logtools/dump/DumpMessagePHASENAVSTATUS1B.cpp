#include "logtools/dump/DumpMessagePHASENAVSTATUS1B.h"

#include <cstdint>

namespace {

constexpr int kPhaseEpochColumns = 27;
// The satellite records carry metres in thousandths.
constexpr double kThousandths = 1000.0;

double SignedThousandths(uint16_t raw) { return int16_t(raw) / kThousandths; }

}  // namespace

DumpMessagePHASENAVSTATUS1B::DumpMessagePHASENAVSTATUS1B() : DumpNavStatusHandler(kPhaseEpochColumns) {}

void DumpMessagePHASENAVSTATUS1B::WriteHeader(FILE* out) {
    PrintTextMode(
        out,
        "%%PHASENAVSTATUS1B: "
        "gps_week\tgps_secs\ttime_quality\tLatitude\tLongitude\tHeight\tRMS_N\tRMS_E\tRMS_U\t"
        "FilterTime\tAmbProcCount\tCodeUsedNum\tPhaseUsedNum\tRoveUsedNum\tErrorCode\tKFState\tMinAge\t"
        "GPSAmbSet\tGLNAmbSet\tWASAmbSet\tFormalScale\tTropo\tTropoSigma\tQuickStartMode\tStartStatus\t"
        "QJVDelayTime\tNumSatBlocks\tPRN\tsatType\tSatStatus\tAzimuth\tElev\tRCCode\tRCPhase\tAmb\t"
        "AmbSigma\tDGPSCorr\tIonoCorr\tCorrAge\n");
}

int DumpMessagePHASENAVSTATUS1B::SatelliteCount(const CZephPHASENAVSTATUS1B& message) const {
    return message.GetNumSatBlocks();
}

std::string DumpMessagePHASENAVSTATUS1B::EpochLine(const CZephPHASENAVSTATUS1B& m) const {
    std::string line = FormatString(
        "%u\t%.4f\t%u\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%d\t%d\t%d\t%d\t%u\t%u\t%u\t%u\t",
        unsigned(m.GetWeek()), m.GetTowMs() / 1000.0, unsigned(m.GetTimeQuality()), m.GetLatitude(),
        m.GetLongitude(), m.GetHeight(), double(m.GetRmsN()), double(m.GetRmsE()), double(m.GetRmsU()),
        int(m.GetFilterTime()), int(m.GetAmbProcCount()), int(m.GetCodeUsedNum()), int(m.GetPhaseUsedNum()),
        unsigned(m.GetRoveUsedNum()), unsigned(m.GetErrorCode()), unsigned(m.GetKFState()),
        unsigned(m.GetMinAge()));
    line += FormatString("%X\t%X\t%X\t%.2f\t%.2f\t%.2f\t%u\t%u\t%u\t%u\n", unsigned(m.GetGPSAmbSet()),
                         unsigned(m.GetGLNAmbSet()), unsigned(m.GetWASAmbSet()), double(m.GetFormalScale()),
                         double(m.GetTropo()), double(m.GetTropoSigma()), unsigned(m.GetQuickStartMode()),
                         unsigned(m.GetStartStatus()), unsigned(m.GetQJVDelayTime()),
                         unsigned(m.GetNumSatBlocks()));
    return line;
}

std::string DumpMessagePHASENAVSTATUS1B::SatelliteLine(const CPhaseNavSatStatus& s) const {
    return FormatString("%u\t%u\t%X\t%u\t%u\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\n",
                        unsigned(s.GetPRN()), unsigned(s.GetSatType()), unsigned(s.GetSatStatus()),
                        unsigned(s.GetAzimuth()), unsigned(s.GetElev()), SignedThousandths(s.GetRCCode()),
                        SignedThousandths(s.GetRCPhase()), SignedThousandths(s.GetAmb()),
                        s.GetAmbSigma() / kThousandths, SignedThousandths(s.GetDGPSCorr()),
                        SignedThousandths(s.GetIonoCorr()), double(s.GetCorrAge()));
}
