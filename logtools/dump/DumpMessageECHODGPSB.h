#pragma once
// "[ECHODGPSB]" dump: correction data echoed back by the receiver: its type, correction id and time stamp.

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephECHODGPSB;

class DumpMessageECHODGPSB : public DumpMessageHandler {
  public:
    DumpMessageECHODGPSB() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void WriteLine(const CZephECHODGPSB& message, FILE* out);
};
