#include "logtools/dump/DumpMessageMBRTK1B.h"

#include "message/CZephMBRTK1B.h"
#include "message/TextHelpers.h"

void DumpMessageMBRTK1B::WriteHeader(FILE* out) {
    PrintTextMode(
        out,
        "%%MBRTK1B: Week\tTimeSec\tTimeSec_dT\tTimeConfidence\tTow(sec)\tBaseID\tNav valid\t3D\t"
        "RTK Mode\tNav Mode\tAmb Fixed\tHeading(deg)\tHeading RMS(deg)\tBaseline dN(m)\t"
        "Baseline dE(m)\tBaseline dU(m)\tRMS North(mm)\tRMS East(mm)\tRMS Up(mm)\tVel North(m/sec)\t"
        "Vel East(m/sec)\tVel Up(m/sec)\tRTK Latercy(ms)\tBase dP Latercy(ms)\n");
}

void DumpMessageMBRTK1B::WriteRecord(const CZephMBRTK1B& m, FILE* out) {
    // TimeSec is the frame header's time, Tow(sec) the one carried in the payload.
    PrintTextMode(out, "%u\t%.4f\t%.4f\t%u\t%.4f\t%d\t%d\t%d\t%d\t%d\t%d\t", unsigned(m.GetWeek()),
                  m.GetTowMs() / 1000.0, DeltaT(), unsigned(m.GetTimeQuality()), m.GetTow() / 1000.0,
                  int(m.GetBaseID()), int(m.IsNavValid()), int(m.Is3D()), int(m.GetRTKMode()),
                  int(m.GetNavMode()), int(m.IsAmbFixed()));
    PrintTextMode(out, "%.4f\t%.4f\t%.4f\t%.4f\t%.4f\t%d\t%d\t%d\t%.4f\t%.4f\t%.4f\t%d\t%d\n",
                  double(m.GetHeading()), double(m.GetHeadingRMS()), double(m.GetBaselineDN()),
                  double(m.GetBaselineDE()), double(m.GetBaselineDU()), int(m.GetRMSNorth()),
                  int(m.GetRMSEast()), int(m.GetRMSUp()), double(m.GetVelNorth()), double(m.GetVelEast()),
                  double(m.GetVelUp()), int(m.GetRTKLatency()), int(m.GetBaseDPLatency()));
    AddLines(1);
}
