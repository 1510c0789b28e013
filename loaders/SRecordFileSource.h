#pragma once
// The lines of an open multi-image file as records for the image-table parser, read with the
// S-record reader; keeps each line's offset and number for seeking back and for error traces.

#include <cstdio>

#include "loaders/SRecordReader.h"
#include "loaders/tables/UnifileRecordSource.h"

class SRecordFileSource : public UnifileRecordSource {
  public:
    // file is opened "rb" by the caller and read from where it stands.
    explicit SRecordFileSource(FILE* file) : file_(file) {}

    Result Next(UnifileRecord& record) override;
    int64_t LineOffset() const override { return lineOffset_; }
    int LineNumber() const override { return lineNumber_; }
    std::string LastError() const override { return reader_.GetError(); }

  private:
    FILE* file_;
    SRecordReader reader_;
    int64_t lineOffset_ = 0;
    int lineNumber_ = 0;
};
