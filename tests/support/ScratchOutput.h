#pragma once
// An anonymous temporary output stream, read back after it was written.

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
    // What was written since the last call (everything, the first time).
    std::string Take();

  private:
    FILE* file_;
    size_t taken_ = 0;
};
