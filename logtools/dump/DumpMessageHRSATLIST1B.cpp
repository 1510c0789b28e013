#include "logtools/dump/DumpMessageHRSATLIST1B.h"

#include "message/CZephHRSATLIST1B.h"
#include "message/TextHelpers.h"

void DumpMessageHRSATLIST1B::WriteHeader(FILE* out) {
    PrintTextMode(out, "%%HRSATLIST1B:week\tgps_secs\tsecs_dt\tt_qual\tsatid\tlong\tlook\tmode\n");
}

// One line per satellite, each repeating the frame's time columns.
void DumpMessageHRSATLIST1B::WriteRecord(const CZephHRSATLIST1B& message, FILE* out) {
    for (int i = 0; i < message.GetNumSatBlocks(); ++i) {
        const HrSatBlock& sat = message.GetSatBlock(i);
        PrintTextMode(out, "%u\t%.4f\t%.4f\t%u\t", unsigned(message.GetWeek()), message.GetTowMs() / 1000.0,
                      DeltaT(), unsigned(message.GetTimeQuality()));
        PrintTextMode(out, "%d\t%7.2lf\t%4d\t%X\n", int(sat.GetSatId()), sat.GetLongitude(),
                      int(sat.GetLook()), unsigned(sat.GetMode()));
        AddLines(1);
    }
}
