#pragma once
// Writes multi-image firmware files for tests: images with their header records (the firmware
// information record in pieces of 22, 22 and 20 bytes after an introducing record), S3 data and S7,
// as S-record lines with their offsets; also damaged lines and stray records.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "loaders/tables/UnifileRecord.h"

struct UnifileImageSpec {
    std::string productFirst = "VERIDON";  // at most 8 characters
    std::string productRest = "APP";
    uint8_t version[4] = {1, 2, 3, 4};
    std::string buildDate = "Dec 14 2026";
    std::string buildTime = "12:34:56";
    uint32_t address = 0x10000;
    size_t dataBytes = 64;
    int extraHeaderRecords = 0;  // further S0 records after the four the writer always puts
    bool endRecord = true;       // the closing S7
};

// The memory an image written by UnifileFileWriter programs: its data bytes by address.
std::map<uint32_t, uint8_t> UnifileImageBytes(const UnifileImageSpec& image);

struct WrittenLine {
    UnifileRecord record;
    std::string text;        // with CR LF
    bool malformed = false;  // the reader refuses this line
};

class UnifileFileWriter {
  public:
    void AddImage(const UnifileImageSpec& image);
    void AddRecord(int type, uint32_t address, std::vector<uint8_t> data);
    void AddMalformedLine(const std::string& text);

    const std::vector<WrittenLine>& Lines() const { return lines_; }
    // Offset of line index (0-based) in the file.
    int64_t OffsetOf(size_t index) const;
    std::string Text() const;

  private:
    std::vector<WrittenLine> lines_;
};
