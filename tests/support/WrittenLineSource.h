#pragma once
// Hands a written multi-image file's lines to the parser as a reader would.

#include "loaders/tables/UnifileRecordSource.h"
#include "tests/support/UnifileFileWriter.h"

class WrittenLineSource : public UnifileRecordSource {
  public:
    explicit WrittenLineSource(const UnifileFileWriter& writer) : writer_(writer) {}

    Result Next(UnifileRecord& record) override {
        const auto& lines = writer_.Lines();
        if (next_ >= lines.size()) return Result::End;
        current_ = next_++;
        if (lines[current_].malformed) return Result::Malformed;
        record = lines[current_].record;
        return Result::Record;
    }
    int64_t LineOffset() const override { return writer_.OffsetOf(current_); }
    int LineNumber() const override { return int(current_) + 1; }
    std::string LastError() const override { return "Checksum error\n"; }

  private:
    const UnifileFileWriter& writer_;
    size_t next_ = 0;
    size_t current_ = 0;
};
