#include "logtools/dump/DumpMessageCODENAVSTATUS1B.h"

namespace {

constexpr int kCodeEpochColumns = 15;

}  // namespace

DumpMessageCODENAVSTATUS1B::DumpMessageCODENAVSTATUS1B() : DumpNavStatusHandler(kCodeEpochColumns) {}

void DumpMessageCODENAVSTATUS1B::WriteHeader(FILE* out) {
    PrintTextMode(out,
                  "%%CODENAVSTATUS1B: "
                  "gps_week\tgps_secs\ttime_quality\tLatitude\tLongitude\tHeight\tStatusByte\tDGPSMode\t"
                  "GPSUsed\tGPSCorrSet\tGLNUsed\tGLNCorrSet\tWASUsed\tWASCorrSet\tNumSats\tPRN\tSatType\t"
                  "SatStatus\tAzimuth\tElevation\tMeasUncertainty\tPrefitResid\tPostfitResid\tSmoothCount\t"
                  "SmoothCorr\tIonoCorr\tDGPSCorr\tDGPSAge\n");
}

int DumpMessageCODENAVSTATUS1B::SatelliteCount(const CZephCODENAVSTATUS1B& message) const {
    return message.GetNumSats();
}

std::string DumpMessageCODENAVSTATUS1B::EpochLine(const CZephCODENAVSTATUS1B& m) const {
    return FormatString(
        "%u\t%.3f\t%u\t%.5f\t%.5f\t%.2f\t%d\t%d\t%010X\t%010X\t%010X\t%010X\t%010X\t%010X\t%d\n",
        unsigned(m.GetWeek()), m.GetTowMs() / 1000.0, unsigned(m.GetTimeQuality()), m.GetLatitude(),
        m.GetLongitude(), m.GetHeight(), int(m.GetStatusByte()), int(m.GetDGPSMode()),
        unsigned(m.GetGPSUsed()), unsigned(m.GetGPSCorrSet()), unsigned(m.GetGLNUsed()),
        unsigned(m.GetGLNCorrSet()), unsigned(m.GetWASUsed()), unsigned(m.GetWASCorrSet()),
        int(m.GetNumSats()));
}

std::string DumpMessageCODENAVSTATUS1B::SatelliteLine(const CCodeNavSatStatus& s) const {
    return FormatString("%u\t%d\t%X\t%u\t%u\t%.2f\t%.2f\t%.2f\t%d\t%.2f\t%.2f\t%.2f\t%.2f\n",
                        unsigned(s.GetPRN()), int(s.GetSatType()), unsigned(s.GetSatStatus()),
                        unsigned(s.GetAzimuth()), unsigned(s.GetElevation()), double(s.GetMeasUncertainty()),
                        double(s.GetPrefitResid()), double(s.GetPostfitResid()), int(s.GetSmoothCount()),
                        double(s.GetSmoothCorr()), double(s.GetIonoCorr()), double(s.GetDGPSCorr()),
                        double(s.GetDGPSAge()));
}
