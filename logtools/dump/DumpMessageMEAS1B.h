#pragma once
// "[MEAS1B]" dump: one line per satellite signal measurement, filtered by PRN.

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephMEAS1B;

class DumpMessageMEAS1B : public DumpMessageHandler {
  public:
    DumpMessageMEAS1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void WriteMeasurements(const CZephMEAS1B& message, FILE* out);
};
