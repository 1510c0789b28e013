#include "flexio/CQZTFlexIOKD7730StreamProc.h"

#include <algorithm>
#include <cstring>

#include "flexio/FlexIOTypes.h"
#include "message/Crc.h"

namespace {

constexpr uint8_t kSync1 = 0x66;
constexpr uint8_t kSync2 = 0x99;
constexpr int kLengthOffset = 4;

}  // namespace

static_assert(CQZTFlexIOKD7730StreamProc::kHeaderSize + CQZTFlexIOKD7730StreamProc::kMaxPayload +
                  CQZTFlexIOKD7730StreamProc::kCrcSize <=
              CQZTFlexIOKD7730StreamProc::kBufferSize);

CQZTFlexIOKD7730StreamProc::CQZTFlexIOKD7730StreamProc(int sourceId) : RescanningStreamProc(sourceId) {}

size_t CQZTFlexIOKD7730StreamProc::Lex(const uint8_t* const begin, const uint8_t* const end, bool* rejected) {
    const uint8_t* p = begin;
    *rejected = false;
    while (p < end) {
        if (state_ == State::kGround) {
            const void* start = std::memchr(p, kSync1, size_t(end - p));
            const uint8_t* stop = start != nullptr ? static_cast<const uint8_t*>(start) : end;
            AppendRaw(p, size_t(stop - p));
            p = stop;
            if (p == end) break;
            Open(*p++);
            state_ = State::kSync;
        } else if (state_ == State::kPayload) {
            // The payload may hold any byte, so it is copied without a look.
            const size_t n = std::min<size_t>(size_t(end - p), size_t(covered_ - candidateLength_));
            std::memcpy(candidate_ + candidateLength_, p, n);
            candidateLength_ = uint16_t(candidateLength_ + n);
            p += n;
            if (candidateLength_ == covered_) state_ = State::kCrc;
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

bool CQZTFlexIOKD7730StreamProc::Step(uint8_t b) {
    switch (state_) {
        case State::kSync:
            state_ = State::kHeader;
            return b == kSync2;
        case State::kHeader: {
            if (candidateLength_ < kHeaderSize) return true;
            const int length = (candidate_[kLengthOffset] << 8) | b;
            const bool payload = length >= 1 && length <= kMaxPayload;
            covered_ = kHeaderSize + (payload ? length : 0);
            state_ = payload ? State::kPayload : State::kCrc;
            return true;
        }
        case State::kCrc: {
            if (candidateLength_ < covered_ + kCrcSize) return true;
            const int crc = (candidate_[covered_] << 8) | b;
            if (crc != CalcCrc16(candidate_, size_t(covered_))) return false;
            Accept(PACKET_KD7730, covered_);
            return true;
        }
        default:
            return false;
    }
}
