#pragma once
// "[HRSTATUS1B]" dump: the L-band channel status of the correction service, one line per frame.

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephHRSTATUS1B;

class DumpMessageHRSTATUS1B : public DumpMessageHandler {
  public:
    DumpMessageHRSTATUS1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void WriteLine(const CZephHRSTATUS1B& message, FILE* out);
};
