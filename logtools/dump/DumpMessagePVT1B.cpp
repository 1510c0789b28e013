#include "logtools/dump/DumpMessagePVT1B.h"

#include <string>

#include "logtools/dump/PvtAccuracyIndex.h"
#include "message/CQZTConversionUtils.h"
#include "message/CZephPVT1B.h"
#include "message/TextHelpers.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

struct LocalOffsets {
    double north = 0.0;
    double east = 0.0;
    double up = 0.0;
};

// Offsets are only meaningful for a valid fix against an entered truth position.
LocalOffsets OffsetsFromTruth(const CZephPVT1B& pvt, double truthLat, double truthLon, double truthHeight) {
    LocalOffsets offsets;
    if (truthLat == 0.0 || truthLon == 0.0 || truthHeight == 0.0 || pvt.GetNavStatus() != 1) return offsets;
    CQZTConversionUtils().GeodeticToLocalOffsets(pvt.GetLatitude() * kDegreesToRadians,
                                                 pvt.GetLongitude() * kDegreesToRadians, pvt.GetHeight(),
                                                 truthLat * kDegreesToRadians, truthLon * kDegreesToRadians,
                                                 truthHeight, &offsets.north, &offsets.east, &offsets.up);
    return offsets;
}

}  // namespace

void DumpMessagePVT1B::WriteHeader(FILE* out) {
    if (MatlabFormat()) WriteTextMode(out, "%");
    PrintTextMode(
        out,
        "%%PVT1B: "
        "gps_week\tgps_secs\tgps_secs_dt\tdN\tdE\tdU\ttime_quality\tnav_status\tdatumIDNum\tlat\tlon\t"
        "ht\tgeoid_separation\tlatDev\tlonDev\thtDev\tGAI\tnDop\teDop\tuDop\tnVel\teVel\tuVel\t"
        "GPSnumUsedPos\tGPSsatsUsedPos\tGPSnumUsedVel\tGPSsatsUsedVel\tnumSatsTracked\tnav_mode\t"
        "dgpsCorrSource\tcorrAge\tbaseSiteId\tnSetCorr\teSetCorr\tuSetCorr\tGLNnumUsedPos\t"
        "GLNsatsUsedPos\tGLNnumUsedVel\tGLNsatsUsedVel\tWASnumUsedPos\tWASsatsUsedPos\tWASnumUsedVel\t"
        "WASsatsUsedVel\tfom\tNavSts\tNavSts2\n");
}

void DumpMessagePVT1B::WriteRecord(const CZephPVT1B& pvt, FILE* out) {
    const LocalOffsets offsets = OffsetsFromTruth(pvt, TruthLatitude(), TruthLongitude(), TruthHeight());
    const int accuracyIndex =
        PvtAccuracyIndex(pvt.IsNavValid(), pvt.Is3D(), pvt.GetLatDev(), pvt.GetLonDev(), pvt.GetNavMode());

    std::string line = FormatString("%u\t%.4f\t%.4f\t%f\t%f\t%f\t%u\t%u\t%u\t", unsigned(pvt.GetWeek()),
                                    pvt.GetTowMs() / 1000.0, DeltaT(), offsets.north, offsets.east,
                                    offsets.up, unsigned(pvt.GetTimeQuality()), unsigned(pvt.GetNavStatus()),
                                    unsigned(pvt.GetDatumIDNum()));
    line += FormatString("%.8lf\t%.8lf\t%lf\t%lf\t%lf\t%lf\t%lf\t%d\t", pvt.GetLatitude(), pvt.GetLongitude(),
                         double(pvt.GetHeight()), double(pvt.GetGeoidSeparation()), double(pvt.GetLatDev()),
                         double(pvt.GetLonDev()), double(pvt.GetHtDev()), accuracyIndex);
    line += FormatString("%lf\t%lf\t%lf\t%lf\t%lf\t%lf\t", double(pvt.GetNDop()), double(pvt.GetEDop()),
                         double(pvt.GetUDop()), double(pvt.GetNVel()), double(pvt.GetEVel()),
                         double(pvt.GetUVel()));
    line += FormatString("%u\t%010x\t%u\t%010x\t%u\t%u\t%u\t%.1f\t%u\t", unsigned(pvt.GetGPSNumUsedPos()),
                         unsigned(pvt.GetGPSSatsUsedPos()), unsigned(pvt.GetGPSNumUsedVel()),
                         unsigned(pvt.GetGPSSatsUsedVel()), unsigned(pvt.GetNumSatsTracked()),
                         unsigned(pvt.GetNavMode()), unsigned(pvt.GetDgpsCorrSource()),
                         double(pvt.GetCorrAge()), unsigned(pvt.GetBaseSiteId()));
    line += FormatString("%e\t%e\t%e", double(pvt.GetNSetCorr()), double(pvt.GetESetCorr()),
                         double(pvt.GetUSetCorr()));
    // Only the compact form carries the GLONASS and SBAS masks, the figure of merit and the flags.
    if (pvt.IsCompact()) {
        line += FormatString("\t%u\t%010x\t%u\t%010x\t%u\t%010x\t%u\t%010x\t%d\t0x%X\t0x%X",
                             unsigned(pvt.GetGLNNumUsedPos()), unsigned(pvt.GetGLNSatsUsedPos()),
                             unsigned(pvt.GetGLNNumUsedVel()), unsigned(pvt.GetGLNSatsUsedVel()),
                             unsigned(pvt.GetWASNumUsedPos()), unsigned(pvt.GetWASSatsUsedPos()),
                             unsigned(pvt.GetWASNumUsedVel()), unsigned(pvt.GetWASSatsUsedVel()),
                             int(pvt.GetFom()), unsigned(pvt.GetNavSts()), unsigned(pvt.GetNavSts2()));
    }
    line += "\n";
    WriteTextMode(out, line);
    AddLines(1);
}
