#include "message/CZephMessageBase.h"

#include <algorithm>
#include <cstring>

#include "message/Crc.h"
#include "message/FileByteWindow.h"
#include "message/StreamLock.h"

namespace {

// The receiver's rules, but a name is looked for only up to 20 bytes and any length field of 2 to
// 2035 is read, header or not: a frame too short for its class is refused by Decode, not here.
constexpr ZephFrameRules kFileFrameRules(ZephFrameRules::Limits{
    .maxNameLength = kMaxFrameNameLength,
    .minLengthField = 2,
    .maxLengthField = 2035,
});

// The frame search of ReadFrame, on bytes from a LockedFileBytes or a FileByteWindow.
template <typename Bytes>
int FindFrame(Bytes& file, const char* name, size_t n, char* out, int maxScan) {
    // Longest proper prefix of the name that is also a suffix, per matched length, so a byte
    // that breaks a partial match is tried again as the continuation of a shorter one.
    size_t fallback[kMaxFrameNameLength] = {};
    for (size_t i = 1, k = 0; i < n; ++i) {
        while (k > 0 && name[i] != name[k]) k = fallback[k - 1];
        if (name[i] == name[k]) ++k;
        fallback[i] = k;
    }

    size_t matched = 0;
    long long mismatches = 0;
    while (matched < n && (maxScan < 0 || mismatches < maxScan)) {
        // Unlimited, the bytes before the name's first are only passed over.
        if (matched == 0 && maxScan < 0) {
            if (!file.SkipThrough(name[0])) return kReadFrameEndOfFile;
            matched = 1;
            continue;
        }
        const int c = file.Get();
        if (c == EOF) return kReadFrameEndOfFile;
        if (c == static_cast<unsigned char>(name[matched])) {
            ++matched;
            continue;
        }
        ++mismatches;
        while (matched > 0 && c != static_cast<unsigned char>(name[matched])) matched = fallback[matched - 1];
        if (c == static_cast<unsigned char>(name[matched])) ++matched;
    }
    if (matched < n) return kReadFrameScanLimit;

    std::memcpy(out, name, n);
    char* body = out + n;
    if (!file.Read(body, 2)) return kReadFrameBadLength;
    const size_t length = uint8_t(body[0]) | (uint8_t(body[1]) << 8);
    if (!kFileFrameRules.IsLengthAllowed(n, unsigned(length))) return kReadFrameBadLength;

    char* trailer = body + length;
    if (!file.Read(body + 2, length - 2) || !file.Read(trailer, 1) || trailer[0] != ZephFrameRules::kTrailerStart) {
        return kReadFrameNoStar;
    }
    if (!file.Read(trailer + 1, 4)) return kReadFrameBadCrcDigits;
    const int crc = ParseHex4(trailer + 1);
    if (crc < 0) return kReadFrameBadCrcDigits;
    if (!file.Read(trailer + 5, 2) || !ZephFrameRules::IsLineEnd(trailer + 5)) return kReadFrameNoCrLf;
    if (crc != CalcCrc16(body, length)) return kReadFrameCrcMismatch;
    return int(ZephFrameRules::FrameSize(n, unsigned(length)));
}

}  // namespace

CZephMessageBase::CZephMessageBase(const char* frameName) : frameName_(frameName) {}

bool CZephMessageBase::Decode(const char* frame, int length) {
    size_t count = std::clamp(length, 0, kMaxFrameSize);
    if (frame == nullptr) count = 0;
    if (count > 0) std::memcpy(raw_, frame, count);
    // Only what the frame before wrote beyond this one needs zeroing.
    if (rawUsed_ > count) std::memset(raw_ + count, 0, rawUsed_ - count);
    rawUsed_ = count;
    return true;
}

ByteCursor CZephMessageBase::ParseHeader(const char* frame, int length, const char* name) {
    const size_t nameLength = std::strlen(name);
    if (frame == nullptr || length < 0) return ByteCursor::Failed();
    ByteCursor cursor(frame, size_t(length));
    if (!cursor.Skip(nameLength) || !cursor.Need(kFrameHeaderSize)) return ByteCursor::Failed();

    length_ = cursor.U16();
    week_ = cursor.U16();
    towMs_ = cursor.U32();
    const uint8_t format = cursor.U8();
    form_ = format >> 4;
    timeQuality_ = format & 0x0F;

    if (!ZephFrameRules::Receiver().IsLengthAllowed(nameLength, length_)) return ByteCursor::Failed();
    return cursor.Sub(std::min<size_t>(length_ - kFrameHeaderSize, cursor.Remaining()));
}

int CZephMessageBase::ReadFromFile(FILE* file, int maxScan) {
    char frame[kMaxFrameSize];
    const int size = ReadFrame(file, frameName_, frame, maxScan);
    if (size < 0) return size;
    return Decode(frame, size) ? 0 : size;
}

int CZephMessageBase::ReadFromWindow(FileByteWindow& window, int maxScan) {
    char frame[kMaxFrameSize];
    const int size = ReadFrame(window, frameName_, frame, maxScan);
    if (size < 0) return size;
    return Decode(frame, size) ? 0 : size;
}

int CZephMessageBase::ReadFrame(FILE* file, const char* name, char* out, int maxScan) {
    const size_t n = std::strlen(name);
    if (!kFileFrameRules.IsNameLengthAllowed(n)) return kReadFrameNameTooLong;
    if (file == nullptr) return kReadFrameEndOfFile;
    StreamLock lock(file);
    LockedFileBytes bytes(file);
    return FindFrame(bytes, name, n, out, maxScan);
}

int CZephMessageBase::ReadFrame(FileByteWindow& window, const char* name, char* out, int maxScan) {
    const size_t n = std::strlen(name);
    if (!kFileFrameRules.IsNameLengthAllowed(n)) return kReadFrameNameTooLong;
    return FindFrame(window, name, n, out, maxScan);
}
