#include "loaders/SRecordReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "message/TextHelpers.h"

namespace {

constexpr int kLineBuffer = 128;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// One line of at most kLineBuffer - 1 characters, up to and including its LF.
bool ReadLine(FILE* file, char* line, int* length) {
    int n = 0;
    while (n < kLineBuffer - 1) {
        const int c = std::getc(file);
        if (c == EOF) break;
        line[n++] = char(c);
        if (c == '\n') break;
    }
    line[n] = '\0';
    *length = n;
    return n > 0;
}

}  // namespace

int SRecordReader::ReadSRecord(FILE* file, SRecord& record) {
    char line[kLineBuffer];
    int lineLength = 0;
    if (!ReadLine(file, line, &lineLength)) {
        if (std::feof(file) && !std::ferror(file)) return kEndOfFile;
        error_ = std::ferror(file) ? "Can't read input" : "can't do fgets";
        record.type = -1;
        return kInvalid;
    }
    if (line[0] != 'S') {
        error_ = FormatString("Invalid first character: %c", line[0]);
        record.type = -1;
        return kInvalid;
    }
    const int n = lineLength - 2;
    bool valid = true;
    for (int i = 1; i < n; ++i) {
        if (HexValue(line[i]) < 0) {
            error_ = "Illegal character in input\n";
            valid = false;
        }
    }
    int type = valid && n > 1 ? HexValue(line[1]) : -1;
    uint8_t bytes[kLineBuffer / 2] = {};
    int byteCount = 0;
    unsigned sum = 0;
    for (int i = 2; i + 1 < n; i += 2) {
        const int high = HexValue(line[i]), low = HexValue(line[i + 1]);
        bytes[byteCount] = uint8_t((std::max(high, 0) << 4) | std::max(low, 0));
        sum += bytes[byteCount++];
    }
    if ((sum & 0xFF) != 0xFF) {
        error_ = "Checksum error\n";
        type = -1;
    }
    const int count = byteCount > 0 ? int(int8_t(bytes[0])) : 0;
    if (n != 2 * count + 4) {
        error_ = FormatString("Length error !  Is %d, S/b %d\n", n, 2 * count + 4);
        type = -1;
    }
    if (type >= 0 && count < SRecordAddressBytes(type) + 1) {
        error_ = FormatString("Length error !  Count %d, S/b at least %d\n", count, SRecordAddressBytes(type) + 1);
        type = -1;
    }
    record.type = type;
    if (type < 0) return kInvalid;
    const int addressBytes = SRecordAddressBytes(type);
    record.address = 0;
    for (int i = 0; i < addressBytes; ++i) record.address = (record.address << 8) | bytes[1 + i];
    record.length = count - addressBytes - 1;
    std::memcpy(record.data, bytes + 1 + addressBytes, size_t(record.length));
    record.data[record.length] = 0;
    return kRecord;
}

void SRecordReader::Emit(SRecordDataBlock& block) {
    const uint32_t n = std::min<uint32_t>(length_, sizeof data_);
    block.count = n;
    block.startAddress = start_;
    std::memcpy(block.data, data_, n);
    start_ += n;
    length_ -= n;
    std::memmove(data_, data_ + n, length_);
}

int SRecordReader::ReadSRecordDataBlock(FILE* file, SRecordDataBlock& block) {
    for (;;) {
        SRecord record;
        const int r = ReadSRecord(file, record);
        if (r == kInvalid) return RS_ERR;
        if (r == kEndOfFile || record.type == 7) {
            if (length_ == 0) return RS_EOF;
            Emit(block);
            return RS_OK;
        }
        if (record.type == 0) {
            if (start_ != 0) return RS_EOF;
            continue;
        }
        if (record.type != 3) continue;
        const uint32_t a = record.address;
        const uint32_t e = start_ + length_;
        if (a < e) {
            error_ = FormatString("overlap in srecord at address %x", unsigned(a));
            return RS_ERR;
        }
        if (a > e && length_ > 0) {
            Emit(block);  // the threshold keeps the accumulator within one block, so it is empty now
            start_ = a;
            std::memcpy(data_, record.data, size_t(record.length));
            length_ = uint32_t(record.length);
            return RS_OK;
        }
        if (length_ == 0) start_ = a;
        std::memcpy(data_ + length_, record.data, size_t(record.length));
        length_ += uint32_t(record.length);
        if (length_ >= uint32_t(threshold_)) {
            Emit(block);
            return RS_OK;
        }
    }
}

void SRecordReader::Reset() {
    length_ = 0;
    start_ = 0;
}

void SRecordReader::SetBlockThreshold(int bytes) { threshold_ = std::clamp(bytes, 1, kMaxThreshold); }
