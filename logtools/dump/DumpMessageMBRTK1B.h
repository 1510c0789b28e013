#pragma once
// "[MBRTK1B]" dump: moving-base RTK heading and baseline, one line per frame.

#include <cstdio>

#include "logtools/dump/DumpFrameHandler.h"
#include "message/CZephMBRTK1B.h"

class DumpMessageMBRTK1B : public DumpFrameHandler<CZephMBRTK1B> {
  public:
    void WriteHeader(FILE* out) override;

  private:
    void WriteRecord(const CZephMBRTK1B& message, FILE* out) override;
};
