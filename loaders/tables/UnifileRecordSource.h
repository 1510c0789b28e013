#pragma once
// The S-record lines of a multi-image file, read one by one from its start.

#include <cstdint>
#include <string>

#include "loaders/tables/UnifileRecord.h"

class UnifileRecordSource {
  public:
    enum class Result { Record, Malformed, End };

    virtual ~UnifileRecordSource() = default;
    // The next line as a record; Malformed with the reader's reason in LastError().
    virtual Result Next(UnifileRecord& record) = 0;
    // File offset and 1-based number of the line Next read last.
    virtual int64_t LineOffset() const = 0;
    virtual int LineNumber() const = 0;
    virtual std::string LastError() const = 0;
};
