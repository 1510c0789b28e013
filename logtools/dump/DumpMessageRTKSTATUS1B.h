#pragma once
// "[RTKSTATUS1B]" dump: RTK solution status; the GLONASS and SBAS ambiguity masks only for the compact form.

#include <cstdio>

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephRTKSTATUS1B.h"

class DumpMessageRTKSTATUS1B : public DumpFrameHandler<CZephRTKSTATUS1B> {
  public:
    void WriteHeader(FILE* out) override;

  private:
    void WriteRecord(const CZephRTKSTATUS1B& message, FILE* out) override;
};
