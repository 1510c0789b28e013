#pragma once
// "[HRSTATUS1B]" dump: the L-band channel status of the correction service, one line per frame.

#include <cstdio>

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephHRSTATUS1B.h"

class DumpMessageHRSTATUS1B : public DumpFrameHandler<CZephHRSTATUS1B> {
  public:
    void WriteHeader(FILE* out) override;

  private:
    void WriteRecord(const CZephHRSTATUS1B& message, FILE* out) override;
};
