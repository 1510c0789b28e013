#pragma once
// "[MEAS1B]" dump: one line per satellite signal measurement, filtered by PRN.

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephMEAS1B;
class GlonassChannelTable;

class DumpMessageMEAS1B : public DumpMessageHandler {
  public:
    // Decodes with the job's channels, which give the GLONASS wavelengths.
    explicit DumpMessageMEAS1B(GlonassChannelTable& channels) : channels_(channels) {}

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void WriteMeasurements(const CZephMEAS1B& message, FILE* out);

    GlonassChannelTable& channels_;
};
