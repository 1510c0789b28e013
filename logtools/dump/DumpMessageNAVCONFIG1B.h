#pragma once
// "[NAVCONFIG1B]" dump: one line per configuration snapshot, every field followed by a TAB,
// ending with the navigation modes and their precedences. Adds nothing to the line count.

#include "logtools/dump/DumpMessageHandler.h"

class DumpMessageNAVCONFIG1B : public DumpMessageHandler {
  public:
    DumpMessageNAVCONFIG1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;
};
