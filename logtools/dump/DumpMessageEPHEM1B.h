#pragma once
// "[EPHEM1B]" dump: one line per broadcast ephemeris; GPS lines go to the main file, GLONASS
// lines to the GLONASS file (nothing when that is not open).

#include <cstdio>

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephEPHEM1B.h"

class DumpMessageEPHEM1B : public DumpFrameHandler<CZephEPHEM1B> {
  public:
    void WriteHeader(FILE* out) override;
    bool WantsGlonassFile() const override { return true; }

  private:
    void WriteRecord(const CZephEPHEM1B& message, FILE* out) override;
    void WriteGpsLine(const CZephEPHEM1B& message, FILE* out);
    void WriteGlonassLine(const CZephEPHEM1B& message, FILE* glonass);
};
