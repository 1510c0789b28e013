#include "tests/support/SRecordText.h"

#include <algorithm>
#include <cstdio>

std::string SRecordText::Record(int type, uint32_t address, int addressBytes,
                                const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes;
    bytes.push_back(uint8_t(addressBytes + data.size() + 1));
    for (int i = addressBytes - 1; i >= 0; --i) bytes.push_back(uint8_t(address >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    bytes.push_back(uint8_t(~sum));
    std::string line = "S" + std::to_string(type);
    char hex[3];
    for (uint8_t b : bytes) {
        std::snprintf(hex, sizeof hex, "%02X", b);
        line += hex;
    }
    return line + "\r\n";
}

std::string SRecordText::S3(uint32_t address, int n) {
    std::vector<uint8_t> data;
    for (int i = 0; i < n; ++i) data.push_back(PatternByte(address + uint32_t(i)));
    return Record(3, address, 4, data);
}

std::string SRecordText::S0(const std::string& text) {
    return Record(0, 0, 2, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string SRecordText::S7() { return Record(7, 0, 4, {}); }

std::string SRecordText::Image(uint32_t address, uint32_t n, int perRecord, const std::string& header) {
    std::string text = header;
    for (uint32_t done = 0; done < n;) {
        const int take = int(std::min<uint32_t>(uint32_t(perRecord), n - done));
        text += S3(address + done, take);
        done += uint32_t(take);
    }
    return text + S7();
}
