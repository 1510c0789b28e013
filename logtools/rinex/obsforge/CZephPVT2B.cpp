#include "logtools/rinex/obsforge/CZephPVT2B.h"

#include <cmath>
#include <cstring>

namespace {

constexpr char kPvt2Name[] = "[PVT2B]";
constexpr int kNameLength = sizeof kPvt2Name - 1;
constexpr int kFixedTrailerSize = 1 + CZephPVT2B::kTrailerDoubleCount * 8;

// Trailer bytes behind the doubles, by form.
int FormByteCount(uint8_t form) { return form == 1 ? 2 : form == 2 ? 1 : 0; }

}  // namespace

CZephPVT2B::CZephPVT2B() : CZephPVT1B(kPvt2Name) {}

int CZephPVT2B::TrailerSize(uint8_t form) { return form <= 2 ? kFixedTrailerSize + FormByteCount(form) : 0; }

bool CZephPVT2B::Decode(const char* frame, int length) {
    if (frame == nullptr || length < kNameLength || std::memcmp(frame, kPvt2Name, kNameLength) != 0) {
        return false;
    }
    if (!CZephPVT1B::Decode(frame, length)) return false;

    // The trailer ends where the length field ends the payload; a cut frame fails the skip.
    ByteCursor payload = ParseHeader(frame, length, kPvt2Name);
    const int trailerSize = TrailerSize(GetForm());
    const int payloadSize = GetLength() - kFrameHeaderSize;
    if (payloadSize < trailerSize || !payload.Skip(size_t(payloadSize - trailerSize))) return false;

    const int8_t signedByte = payload.S8();
    double doubles[kTrailerDoubleCount];
    for (double& value : doubles) value = payload.F64();
    uint8_t bytes[kTrailerByteCount] = {};
    for (int i = 0; i < FormByteCount(GetForm()); ++i) bytes[i] = payload.U8();
    if (!payload.Ok()) return false;

    signedByte_ = signedByte;
    for (int i = 0; i < kTrailerDoubleCount; ++i) doubles_[i] = std::isfinite(doubles[i]) ? doubles[i] : 0.0;
    std::memcpy(bytes_, bytes, sizeof bytes_);
    return true;
}

double CZephPVT2B::GetTrailerDouble(int index) const {
    return index >= 0 && index < kTrailerDoubleCount ? doubles_[index] : 0.0;
}

uint8_t CZephPVT2B::GetTrailerByte(int index) const {
    return index >= 0 && index < kTrailerByteCount ? bytes_[index] : 0;
}
