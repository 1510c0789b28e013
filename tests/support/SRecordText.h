#pragma once
// Builds S-record text for tests: records with correct counts and checksums, CR LF ended.

#include <cstdint>
#include <string>
#include <vector>

class SRecordText {
  public:
    // "S" + type + count, address, data and checksum in hex + CR LF.
    static std::string Record(int type, uint32_t address, int addressBytes, const std::vector<uint8_t>& data);
    // An S3 record of n pattern bytes at address.
    static std::string S3(uint32_t address, int n);
    static std::string S0(const std::string& text);
    static std::string S7();
    static std::string Line(const std::string& text) { return text + "\r\n"; }
    // The byte a pattern record holds at an address.
    static uint8_t PatternByte(uint32_t address) { return uint8_t(address * 7 + (address >> 8)); }
    // A whole image of S3 records (at most perRecord bytes each) from address, n pattern bytes,
    // led by the given S0 records and ended by S7.
    static std::string Image(uint32_t address, uint32_t n, int perRecord, const std::string& header = "");
};
