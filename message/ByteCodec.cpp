#include "message/ByteCodec.h"

#include <bit>
#include <cstring>

UInt24 ReadU24LE(UInt24* record, const uint8_t** cursor) {
    record->low = ReadU16LE(cursor);
    record->high = ReadU8(cursor);
    return *record;
}

float ReadF32LE(const uint8_t** cursor) { return std::bit_cast<float>(ReadU32LE(cursor)); }

double ReadF64LE(const uint8_t** cursor) {
    uint64_t low = ReadU32LE(cursor);
    uint64_t high = ReadU32LE(cursor);
    return std::bit_cast<double>(low | (high << 32));
}

uint8_t* WriteU8(uint8_t* cursor, uint32_t value) {
    *cursor = uint8_t(value);
    return cursor + 1;
}

uint8_t* WriteU16LE(uint8_t* cursor, uint32_t value) {
    cursor = WriteU8(cursor, value);
    return WriteU8(cursor, value >> 8);
}

uint8_t* WriteU32LE(uint8_t* cursor, uint32_t value) {
    cursor = WriteU16LE(cursor, value);
    return WriteU16LE(cursor, value >> 16);
}

uint8_t* WriteF64LE(uint8_t* cursor, double value) {
    uint64_t bits = std::bit_cast<uint64_t>(value);
    cursor = WriteU32LE(cursor, uint32_t(bits));
    return WriteU32LE(cursor, uint32_t(bits >> 32));
}

ByteCursor ByteCursor::Failed() {
    ByteCursor cursor;
    cursor.ok_ = false;
    return cursor;
}

bool ByteCursor::Skip(size_t n) {
    if (!Need(n)) return false;
    pos_ += n;
    return true;
}

bool ByteCursor::Bytes(void* out, size_t n) {
    if (!Need(n)) return false;
    if (n > 0) std::memcpy(out, pos_, n);
    pos_ += n;
    return true;
}

ByteCursor ByteCursor::Sub(size_t n) {
    if (!Need(n)) return Failed();
    ByteCursor sub(pos_, n);
    pos_ += n;
    return sub;
}

float ByteCursor::F32() { return Need(4) ? ReadF32LE(&pos_) : 0.0f; }
double ByteCursor::F64() { return Need(8) ? ReadF64LE(&pos_) : 0.0; }

UInt24 ByteCursor::U24() {
    UInt24 record;
    if (Need(3)) ReadU24LE(&record, &pos_);
    return record;
}

bool ByteWriter::Fits(size_t n) {
    if (ok_ && size_t(end_ - pos_) >= n) return true;
    ok_ = false;
    return false;
}

ByteWriter& ByteWriter::U8(uint32_t value) {
    if (Fits(1)) pos_ = WriteU8(pos_, value);
    return *this;
}

ByteWriter& ByteWriter::U16(uint32_t value) {
    if (Fits(2)) pos_ = WriteU16LE(pos_, value);
    return *this;
}

ByteWriter& ByteWriter::U24(uint32_t value) {
    if (Fits(3)) pos_ = WriteU8(WriteU16LE(pos_, value), value >> 16);
    return *this;
}

ByteWriter& ByteWriter::U32(uint32_t value) {
    if (Fits(4)) pos_ = WriteU32LE(pos_, value);
    return *this;
}

ByteWriter& ByteWriter::F32(float value) { return U32(std::bit_cast<uint32_t>(value)); }

ByteWriter& ByteWriter::F64(double value) {
    if (Fits(8)) pos_ = WriteF64LE(pos_, value);
    return *this;
}

ByteWriter& ByteWriter::Bytes(const void* data, size_t n) {
    if (Fits(n) && n > 0) {
        std::memcpy(pos_, data, n);
        pos_ += n;
    }
    return *this;
}
