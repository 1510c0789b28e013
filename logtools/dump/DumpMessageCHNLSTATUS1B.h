#pragma once
// "[CHNLSTATUS1B]" dump: one line per tracking channel of every satellite the PRN filter
// passes, receiver, satellite and channel fields side by side.

#include "logtools/dump/DumpMessageHandler.h"

class DumpMessageCHNLSTATUS1B : public DumpMessageHandler {
  public:
    DumpMessageCHNLSTATUS1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;
};
