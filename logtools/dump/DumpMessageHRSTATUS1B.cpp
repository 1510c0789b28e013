#include "logtools/dump/DumpMessageHRSTATUS1B.h"

#include <cstdint>

#include "message/CZephHRSTATUS1B.h"
#include "message/TextHelpers.h"

void DumpMessageHRSTATUS1B::WriteHeader(FILE* out) {
    PrintTextMode(
        out,
        "%%HRSTATUS1B:week\tgps_secs\tsecs_dt\tch\tbeam\tsignsts\tstrngth\tagc\tgood\tidle\tresync\t"
        "freq_off\tch_step\n");
}

void DumpMessageHRSTATUS1B::WriteRecord(const CZephHRSTATUS1B& m, FILE* out) {
    // Without a satellite id the channel is named by its frequency.
    const uint32_t channel = m.GetSatelliteId() != 0 ? m.GetSatelliteId() : m.GetFrequency();
    PrintTextMode(out, "%u\t%.4f\t%.4f\t%d\t%d\t%d\t%.2lf\t%.2lf\t%.2lf\t%.2lf\t%d\t%.2lf\t%d\n",
                  unsigned(m.GetWeek()), m.GetTowMs() / 1000.0, DeltaT(), int(channel), int(m.GetBeam()),
                  int(m.GetSignalStatus()), m.GetStrength() / 4.0, double(m.GetAgc()), double(m.GetGood()),
                  double(m.GetIdle()), int(m.GetResync()), double(m.GetFreqOffset()), int(m.GetChStep()));
    AddLines(1);
}
