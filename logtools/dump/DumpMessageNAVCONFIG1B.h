#pragma once
// "[NAVCONFIG1B]" dump: one line per configuration snapshot, every field followed by a TAB,
// ending with the navigation modes and their precedences. Adds nothing to the line count.

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephNAVCONFIG1B.h"

class DumpMessageNAVCONFIG1B : public DumpFrameHandler<CZephNAVCONFIG1B> {
  public:
    void WriteHeader(FILE* out) override;

  private:
    void WriteRecord(const CZephNAVCONFIG1B& message, FILE* out) override;
};
