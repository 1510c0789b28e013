#include "flexio/CQZTFlexIOKD7730StreamProc.h"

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

CQZTFlexIOKD7730StreamProc::CQZTFlexIOKD7730StreamProc(int sourceId)
    : BinaryFrameStreamProc(sourceId, kSync1) {}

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
            ExpectBody(size_t(covered_));
            state_ = State::kCrc;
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
