#pragma once
// Copies of chosen frames in an anonymous temporary file, read back after the pass that found
// them: the data a later step needs without reading the whole log again.

#include <cstdint>
#include <cstdio>

#include "logtools/rinex/RinexOutputFiles.h"

class RinexFrameSpool {
  public:
    // Creates the temporary file (removed when closed). When none can be made the spool is
    // spoiled from the start, and Rewound says so.
    void Open();
    // Appends the frame's bytes; a write that fails spoils the spool.
    void Add(const char* frame, int length);
    // The frames, rewound for reading, and their size in bytes; null when the spool could not be
    // made or written, so the caller reads the log itself.
    FILE* Rewound(int64_t& size);

  private:
    UniqueFile file_;
    int64_t size_ = 0;
    bool failed_ = false;
};
