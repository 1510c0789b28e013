#pragma once
// "[RTKSTATUS1B]" dump: RTK solution status; the GLONASS and SBAS ambiguity masks only for the compact form.

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephRTKSTATUS1B;

class DumpMessageRTKSTATUS1B : public DumpMessageHandler {
  public:
    DumpMessageRTKSTATUS1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void WriteLine(const CZephRTKSTATUS1B& message, FILE* out);
};
