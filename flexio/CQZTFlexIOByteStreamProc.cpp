#include "flexio/CQZTFlexIOByteStreamProc.h"

#include <algorithm>
#include <cstring>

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

CQZTFlexIOByteStreamProc::CQZTFlexIOByteStreamProc(int sourceId) : RescanningStreamProc(sourceId) {}

size_t CQZTFlexIOByteStreamProc::Lex(const uint8_t* const begin, const uint8_t* const end, bool* rejected) {
    const uint8_t* p = begin;
    *rejected = false;
    while (p < end) {
        if (state_ == State::kGround) {
            // Gather the run of plain bytes up to the next 02.
            const void* start = std::memchr(p, kStart, size_t(end - p));
            const uint8_t* stop = start != nullptr ? static_cast<const uint8_t*>(start) : end;
            AppendRaw(p, size_t(stop - p));
            p = stop;
            if (p == end) break;
            Open(*p++);
            state_ = State::kSync1;
        } else if (state_ == State::kBody) {
            // The body may hold any byte, so it is copied without a look.
            const size_t n = std::min<size_t>(size_t(end - p), target_ - 1 - candidateLength_);
            std::memcpy(candidate_ + candidateLength_, p, n);
            candidateLength_ = uint16_t(candidateLength_ + n);
            p += n;
            if (candidateLength_ == target_ - 1) state_ = State::kEnd;
        } else {
            const uint8_t b = *p++;
            candidate_[candidateLength_++] = b;
            if (!Step(b)) {
                *rejected = true;
                break;
            }
        }
    }
    return size_t(p - begin);
}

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
            target_ = value + kFraming;
            state_ = State::kBody;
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
