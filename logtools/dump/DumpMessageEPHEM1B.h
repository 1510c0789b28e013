#pragma once
// "[EPHEM1B]" dump: one line per broadcast ephemeris; GPS lines go to the main file, GLONASS
// lines to the GLONASS file (nothing when that is not open).

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephEPHEM1B;

class DumpMessageEPHEM1B : public DumpMessageHandler {
  public:
    DumpMessageEPHEM1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;
    bool WantsGlonassFile() const override { return true; }

  private:
    void WriteEphemeris(const CZephEPHEM1B& message, FILE* out);
    void WriteGpsLine(const CZephEPHEM1B& message, FILE* out);
    void WriteGlonassLine(const CZephEPHEM1B& message, FILE* glonass);
};
