#include "message/CZephHRSATLIST1B.h"

#include <stdexcept>

namespace {

constexpr int kMinPayload = 1;
constexpr int kMaxPayload = 206;
constexpr size_t kSatBlockSize = 12;

}  // namespace

CZephHRSATLIST1B::CZephHRSATLIST1B() : CZephMessageBase("[HRSATLIST1B]") {}

const HrSatBlock& CZephHRSATLIST1B::GetSatBlock(int index) const {
    if (index < 0 || size_t(index) >= satBlocks_.size()) {
        throw std::invalid_argument("satellite block index out of range");
    }
    return satBlocks_[size_t(index)];
}

bool CZephHRSATLIST1B::Decode(const char* frame, int length) {
    try {
        CZephMessageBase::Decode(frame, length);
        ByteCursor payload = ParseHeader(frame, length, GetFrameName());
        if (!payload.Ok()) return false;
        const int payloadLength = int(GetLength()) - kFrameHeaderSize;
        if (payloadLength < kMinPayload || payloadLength > kMaxPayload) return false;
        if (!payload.Need(size_t(payloadLength))) return false;

        const uint8_t count = payload.U8();
        // Refuse a count whose records run past the payload before reading any of them.
        if (!payload.Ok() || !payload.Need(count * kSatBlockSize)) return false;
        // Read into the blocks of the list before, whose room a message decoding frame after frame
        // keeps; the records were found whole above.
        satBlocks_.resize(count);
        for (HrSatBlock& block : satBlocks_) {
            block.satId_ = payload.U16();
            block.longitude_ = payload.F64();
            block.look_ = payload.U8();
            block.mode_ = payload.U8();
        }
        numSatBlocks_ = count;
        return true;
    } catch (...) {
        // Only allocation can throw here; a frame we cannot hold is a frame we refuse.
        return false;
    }
}
