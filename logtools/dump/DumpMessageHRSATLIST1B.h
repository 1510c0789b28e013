#pragma once
// "[HRSATLIST1B]" dump: the correction-service satellites the receiver knows, one line per satellite.

#include <cstdio>

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephHRSATLIST1B.h"

class DumpMessageHRSATLIST1B : public DumpFrameHandler<CZephHRSATLIST1B> {
  public:
    void WriteHeader(FILE* out) override;

  private:
    void WriteRecord(const CZephHRSATLIST1B& message, FILE* out) override;
};
