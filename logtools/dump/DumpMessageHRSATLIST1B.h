#pragma once
// "[HRSATLIST1B]" dump: the correction-service satellites the receiver knows, one line per satellite.

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephHRSATLIST1B;

class DumpMessageHRSATLIST1B : public DumpMessageHandler {
  public:
    DumpMessageHRSATLIST1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void WriteLines(const CZephHRSATLIST1B& message, FILE* out);
};
