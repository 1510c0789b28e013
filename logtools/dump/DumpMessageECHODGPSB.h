#pragma once
// "[ECHODGPSB]" dump: correction data echoed back by the receiver: its type, correction id and time stamp.

#include <cstdio>

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephECHODGPSB.h"

class DumpMessageECHODGPSB : public DumpFrameHandler<CZephECHODGPSB> {
  public:
    void WriteHeader(FILE* out) override;

  private:
    void WriteRecord(const CZephECHODGPSB& message, FILE* out) override;
};
