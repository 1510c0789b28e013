#pragma once
// "[CHNLSTATUS1B]" dump: one line per tracking channel of every satellite the PRN filter
// passes, receiver, satellite and channel fields side by side.

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephCHNLSTATUS1B.h"

class DumpMessageCHNLSTATUS1B : public DumpFrameHandler<CZephCHNLSTATUS1B> {
  public:
    void WriteHeader(FILE* out) override;

  private:
    void WriteRecord(const CZephCHNLSTATUS1B& message, FILE* out) override;
};
