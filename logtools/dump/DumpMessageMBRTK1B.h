#pragma once
// "[MBRTK1B]" dump: moving-base RTK heading and baseline, one line per frame.

#include <cstdio>

#include "logtools/dump/DumpMessageHandler.h"

class CZephMBRTK1B;

class DumpMessageMBRTK1B : public DumpMessageHandler {
  public:
    DumpMessageMBRTK1B() = default;

    void WriteHeader(FILE* out) override;
    bool DumpNext(FILE* log, FILE* out) override;

  private:
    void WriteLine(const CZephMBRTK1B& message, FILE* out);
};
