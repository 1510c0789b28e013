#pragma once
// Little-endian field readers and writers for the receiver's binary formats.
// The free functions work on a raw cursor and check nothing; ByteCursor and ByteWriter
// bound them by the bytes actually present and fail instead of running past the end.

#include <cstddef>
#include <cstdint>

struct UInt24 {
    uint16_t low = 0;  // bytes 0 and 1 of the field
    uint8_t high = 0;  // byte 2

    uint32_t Value() const { return (uint32_t(high) << 16) | low; }
    // The same bits read as a two's-complement 24-bit number.
    int32_t SignedValue() const { return int32_t(Value() << 8) >> 8; }
};

// The integer readers are inline: decoders call them for every field of every frame.
inline uint8_t ReadU8(const uint8_t** cursor) { return *(*cursor)++; }
inline uint16_t ReadU16LE(const uint8_t** cursor) {
    const uint8_t* p = *cursor;
    *cursor += 2;
    return uint16_t(p[0] | (p[1] << 8));
}
UInt24 ReadU24LE(UInt24* record, const uint8_t** cursor);
inline uint32_t ReadU32LE(const uint8_t** cursor) {
    const uint8_t* p = *cursor;
    *cursor += 4;
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
float ReadF32LE(const uint8_t** cursor);
double ReadF64LE(const uint8_t** cursor);

uint8_t* WriteU8(uint8_t* cursor, uint32_t value);
uint8_t* WriteU16LE(uint8_t* cursor, uint32_t value);
uint8_t* WriteU32LE(uint8_t* cursor, uint32_t value);
uint8_t* WriteF64LE(uint8_t* cursor, double value);

// Reads fields from [data, data + size). A read past the end fails the cursor for good:
// it returns 0, does not move, and Ok() stays false from then on.
class ByteCursor {
public:
    ByteCursor() = default;
    ByteCursor(const uint8_t* data, size_t size) : pos_(data), end_(data + size) {}
    ByteCursor(const char* data, size_t size) : ByteCursor(reinterpret_cast<const uint8_t*>(data), size) {}

    // A cursor that has already failed; decoders return it for a frame they refuse.
    static ByteCursor Failed();

    bool Ok() const { return ok_; }
    size_t Remaining() const { return ok_ ? size_t(end_ - pos_) : 0; }
    const uint8_t* Position() const { return pos_; }

    // True when n more bytes are present; otherwise the cursor fails.
    bool Need(size_t n) {
        if (ok_ && size_t(end_ - pos_) >= n) return true;
        ok_ = false;
        return false;
    }
    bool Skip(size_t n);
    // Copies n bytes out; fails (copying nothing) when fewer are present.
    bool Bytes(void* out, size_t n);
    // A cursor over the next n bytes, this one moving past them.
    ByteCursor Sub(size_t n);

    uint8_t U8() { return Need(1) ? ReadU8(&pos_) : 0; }
    uint16_t U16() { return Need(2) ? ReadU16LE(&pos_) : 0; }
    UInt24 U24();
    uint32_t U32() { return Need(4) ? ReadU32LE(&pos_) : 0; }
    int8_t S8() { return int8_t(U8()); }
    int16_t S16() { return int16_t(U16()); }
    int32_t S32() { return int32_t(U32()); }
    float F32();
    double F64();

private:
    const uint8_t* pos_ = nullptr;
    const uint8_t* end_ = nullptr;
    bool ok_ = true;
};

// Writes fields into [data, data + capacity). A write that does not fit fails the writer
// for good and writes nothing.
class ByteWriter {
public:
    ByteWriter(uint8_t* data, size_t capacity) : begin_(data), pos_(data), end_(data + capacity) {}

    bool Ok() const { return ok_; }
    size_t Size() const { return size_t(pos_ - begin_); }
    uint8_t* Position() const { return pos_; }

    ByteWriter& U8(uint32_t value);
    ByteWriter& U16(uint32_t value);
    ByteWriter& U24(uint32_t value);
    ByteWriter& U32(uint32_t value);
    ByteWriter& F32(float value);
    ByteWriter& F64(double value);
    ByteWriter& Bytes(const void* data, size_t n);

private:
    bool Fits(size_t n);

    uint8_t* begin_;
    uint8_t* pos_;
    uint8_t* end_;
    bool ok_ = true;
};
