#include "logtools/dump/DumpMessageMEAS1B.h"

#include "message/CZephMEAS1B.h"
#include "message/TextHelpers.h"

void DumpMessageMEAS1B::WriteHeader(FILE* out) {
    WritePrnFilterLine(out);
    PrintTextMode(out,
                  "%%MEAS1B: Week\tTimeSec\tTimeSec_dT\tTimeConfidence\t"
                  "prValid\tcpValid\tdpValid\t"
                  "halfRes\tHalfAdj\t"
                  "Channel\tPRN\tMeas Type\t"
                  "halfCycAdj\tCarPhQual\t"
                  "Costas Ratio\tCN0\tSlip Count\tPseudorange\tCarrier Phase\tDoppler\t"
                  "waveLenIdx\tConstType\n");
}

bool DumpMessageMEAS1B::DumpNext(FILE* log, FILE* out) {
    CZephMEAS1B message(channels_);
    return DumpNextInto(log, message, [&](const CZephMEAS1B& decoded) { WriteMeasurements(decoded, out); });
}

void DumpMessageMEAS1B::WriteMeasurements(const CZephMEAS1B& message, FILE* out) {
    const double time = message.GetTowMs() / 1000.0;
    for (int i = 0; i < message.GetNumMeasBlocks(); ++i) {
        const MeasBlock& m = message.GetMeasBlock(i);
        if (!IsPrnWanted(m.GetPRN())) continue;
        PrintTextMode(
            out,
            "%u\t%.4f\t%.4f\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%u\t%.2f\t%.2f\t%u\t%.4f\t%.4f\t%.4f\t"
            "%u\t%u\n",
            unsigned(message.GetWeek()), time, DeltaT(), unsigned(message.GetTimeQuality()),
            unsigned(m.GetPrValid()), unsigned(m.GetCpValid()), unsigned(m.GetDpValid()),
            unsigned(m.GetHalfRes()), unsigned(m.GetHalfAdj()), unsigned(m.GetChannel()),
            unsigned(m.GetPRN()), unsigned(m.GetMeasType()), unsigned(m.GetHalfCycAdj()),
            unsigned(m.GetCarPhQual()), double(m.GetCostasRatio()), double(m.GetCN0()),
            unsigned(m.GetSlipCount()), m.GetPseudorange(), m.GetCarrierPhase(), m.GetDoppler(),
            unsigned(m.GetWaveLenIdx()), unsigned(m.GetConstType()));
        AddLines(1);
    }
}
