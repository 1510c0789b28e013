#pragma once
// "[ALM1B]" dump: GPS almanac with ionosphere and UTC parameters and SBAS almanacs to the main
// file; GLONASS almanacs to the GLONASS file (nothing when that is not open).

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephALM1B;
class GlonassChannelTable;

class DumpMessageALM1B : public DumpMessageHandler {
  public:
    // Decodes with the job's channels; a GLONASS almanac moves its slots to their channels there.
    explicit DumpMessageALM1B(GlonassChannelTable& channels) : channels_(channels) {}

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;
    bool WantsGlonassFile() const override { return true; }

  private:
    void WriteAlmanac(const CZephALM1B& message, FILE* out);
    void WriteGpsBlock(const CZephALM1B& message, FILE* out);
    void WriteGlonassBlock(const CZephALM1B& message, FILE* glonass);
    void WriteSbasLines(const CZephALM1B& message, FILE* out);

    GlonassChannelTable& channels_;
};
