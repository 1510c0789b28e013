#include "logtools/dump/DumpMessageRTKSTATUS1B.h"

#include "message/CZephRTKSTATUS1B.h"
#include "message/RtkSystemMasks.h"
#include "message/TextHelpers.h"

void DumpMessageRTKSTATUS1B::WriteHeader(FILE* out) {
    PrintTextMode(
        out,
        "%%RTKSTATUS1B: gps_week\tgps_secs\ttime_quality\tNavStatus\tPosSolMode\tdGPSMode\tRefStnID\t"
        "NumSatTrackBase\tNumSatTrackRover\tNumUsedL1\tNumUsedL2\tSearchFlag\tSearchDuration\tGPSL1AMB\t"
        "GPSL2AMB\tGPSWLAMB\tBaseN\tBaseE\tBaseU\tCorrAge\tGLNL1AMB\tGLNL2AMB\tGLNWLAMB\tWASL1AMB\t"
        "WASL2AMB\tWASWLAMB\n");
}

void DumpMessageRTKSTATUS1B::WriteRecord(const CZephRTKSTATUS1B& m, FILE* out) {
    PrintTextMode(out, "%u\t%.4f\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t", unsigned(m.GetWeek()),
                  m.GetTowMs() / 1000.0, unsigned(m.GetTimeQuality()), unsigned(m.GetNavStatus()),
                  unsigned(m.GetPosSolMode()), unsigned(m.GetDGPSMode()), unsigned(m.GetRefStnID()),
                  unsigned(m.GetNumSatTrackBase()), unsigned(m.GetNumSatTrackRover()),
                  unsigned(m.GetNumUsedL1()), unsigned(m.GetNumUsedL2()), unsigned(m.GetSearchFlag()),
                  unsigned(m.GetSearchDuration()));
    PrintTextMode(out, "%010X\t%010X\t%010X\t%.6f\t%.6f\t%.6f\t%.2f", unsigned(m.GetL1AmbMask(kRtkSystemGps)),
                  unsigned(m.GetL2AmbMask(kRtkSystemGps)), unsigned(m.GetWLAmbMask(kRtkSystemGps)),
                  m.GetBaseN() / 2048.0, m.GetBaseE() / 2048.0, m.GetBaseU() / 2048.0,
                  m.GetCorrAge() / 100.0);
    // Only the compact form carries the GLONASS and SBAS masks.
    if (m.IsCompact()) {
        PrintTextMode(out, "\t%010X\t%010X\t%010X\t%010X\t%010X\t%010X",
                      unsigned(m.GetL1AmbMask(kRtkSystemGlonass)),
                      unsigned(m.GetL2AmbMask(kRtkSystemGlonass)),
                      unsigned(m.GetWLAmbMask(kRtkSystemGlonass)), unsigned(m.GetL1AmbMask(kRtkSystemSbas)),
                      unsigned(m.GetL2AmbMask(kRtkSystemSbas)), unsigned(m.GetWLAmbMask(kRtkSystemSbas)));
    }
    PrintTextMode(out, "\n");
    AddLines(1);
}
