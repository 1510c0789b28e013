#pragma once
// Reads a firmware image's S-record text: single record lines, and the S3 data records as
// contiguous blocks of at most 2048 bytes, cut at gaps and once the threshold is reached.
// Files are opened "rb" by the caller; every failure leaves a text in GetError.

#include <cstdint>
#include <cstdio>
#include <string>

#include "loaders/SRecord.h"

class SRecordReader {
  public:
    enum LineResult { kRecord = 0, kInvalid = 1, kEndOfFile = 2 };
    enum BlockResult { RS_OK = 0, RS_ERR = 1, RS_EOF = 2 };
    // Above this the accumulator could outgrow one block (a record adds at most 55 bytes).
    static constexpr int kMaxThreshold = 1994;

    int ReadSRecord(FILE* file, SRecord& record);
    int ReadSRecordDataBlock(FILE* file, SRecordDataBlock& block);
    // Empties the accumulator before a new upload's first block.
    void Reset();
    // Threshold in bytes, clamped to 1..kMaxThreshold.
    void SetBlockThreshold(int bytes);
    const std::string& GetError() const { return error_; }

  private:
    void Emit(SRecordDataBlock& block);

    uint32_t length_ = 0;
    uint32_t start_ = 0;
    uint8_t data_[2048] = {};
    int threshold_ = 256;
    std::string error_;
};
