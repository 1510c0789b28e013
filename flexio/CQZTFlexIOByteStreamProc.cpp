#include "flexio/CQZTFlexIOByteStreamProc.h"

#include "flexio/FlexIOTypes.h"

namespace {

constexpr uint8_t kStart = 0x02;
constexpr uint8_t kSync1 = 0x99;
constexpr uint8_t kSync2 = 0x66;
constexpr uint8_t kEnd = 0x03;
// 02 99 66 and the id before the length field; 02 99 66 and 03 around what it counts.
constexpr unsigned kLengthOffset = 4;
constexpr unsigned kFraming = 4;

}  // namespace

CQZTFlexIOByteStreamProc::CQZTFlexIOByteStreamProc(int sourceId) : BinaryFrameStreamProc(sourceId, kStart) {}

bool CQZTFlexIOByteStreamProc::Step(uint8_t b) {
    switch (state_) {
        case State::kSync1:
            state_ = State::kSync2;
            return b == kSync1;
        case State::kSync2:
            state_ = State::kId;
            return b == kSync2;
        case State::kId:
            state_ = State::kLengthLow;
            return true;
        case State::kLengthLow:
            state_ = State::kLengthHigh;
            return true;
        case State::kLengthHigh: {
            const unsigned value = candidate_[kLengthOffset] | (unsigned(b) << 8);
            if (value < kMinLengthField || value > kMaxLengthField) return false;
            // The body runs up to the end byte.
            ExpectBody(value + kFraming - 1);
            state_ = State::kEnd;
            return true;
        }
        case State::kEnd:
            if (b != kEnd) return false;
            Accept(PACKET_BLOCK, candidateLength_);
            return true;
        default:
            return false;
    }
}
