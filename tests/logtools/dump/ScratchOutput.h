#pragma once
// An anonymous temporary output stream for a dump's second (GLONASS) file, read back whole.

#include <cstdio>
#include <string>

class ScratchOutput {
  public:
    ScratchOutput();
    ~ScratchOutput();
    ScratchOutput(const ScratchOutput&) = delete;
    ScratchOutput& operator=(const ScratchOutput&) = delete;

    FILE* File() const { return file_; }
    // Everything written so far.
    std::string Contents() const;

  private:
    FILE* file_;
};
