#include "flexio/CQZTFlexIOKD7730StreamProc.h"

#include <cstring>

#include "flexio/CQZTLock.h"
#include "message/Crc.h"

namespace {

constexpr uint8_t kSync1 = 0x66;
constexpr uint8_t kSync2 = 0x99;

}  // namespace

// The length field is checked against kMaxPayload before any payload byte is stored; Flush may add
// the CRC's first byte after the payload.
static_assert(CQZTFlexIOKD7730StreamProc::kHeaderSize + CQZTFlexIOKD7730StreamProc::kMaxPayload + 1 <=
              CQZTFlexIOKD7730StreamProc::kFrameCapacity);

CQZTFlexIOKD7730StreamProc::CQZTFlexIOKD7730StreamProc(int sourceId) : CQZTFlexIOStreamProc(sourceId) {
    Reset();
}

int CQZTFlexIOKD7730StreamProc::Feed(const char* bytes, int count) {
    if (bytes == nullptr || count <= 0) return 0;
    CQZTLock lock(&lock_);
    const size_t finishedBefore = finished_.size();
    const auto* in = reinterpret_cast<const uint8_t*>(bytes);
    rawLength_ = 0;

    for (int i = 0; i < count; ++i) {
        const uint8_t b = in[i];
        if (FeedByte(b)) {
            EmitPacket(raw_, rawLength_, PACKET_RAW);
            rawLength_ = 0;
            EmitPacket(frame_, frameBytes_, PACKET_KD7730);
        } else if (state_ == State::kResync) {
            // A call may bring more stray bytes than the raw buffer holds.
            if (rawLength_ == kRawCapacity) {
                EmitPacket(raw_, rawLength_, PACKET_RAW);
                rawLength_ = 0;
            }
            raw_[rawLength_++] = b;
        }
    }

    EmitPacket(raw_, rawLength_, PACKET_RAW);
    rawLength_ = 0;
    return finished_.size() > finishedBefore ? FLEXIO_PACKETS_READY : 0;
}

bool CQZTFlexIOKD7730StreamProc::FeedByte(uint8_t b) {
    frameDone_ = false;
    switch (state_) {
        case State::kResync:
        case State::kIdle:
            if (b == kSync1) {
                frameBytes_ = 0;
                AppendToFrame(b);
                state_ = State::kSync;
            } else {
                state_ = State::kResync;
            }
            break;
        case State::kSync:
            if (b == kSync2) {
                AppendToFrame(b);
                state_ = State::kIdHigh;
            } else {
                state_ = State::kResync;
            }
            break;
        case State::kIdHigh:
            AppendToFrame(b);
            id_ = b;
            state_ = State::kIdLow;
            break;
        case State::kIdLow:
            AppendToFrame(b);
            id_ = id_ * 256 + b;
            state_ = State::kLengthHigh;
            break;
        case State::kLengthHigh:
            AppendToFrame(b);
            remaining_ = b;
            state_ = State::kLengthLow;
            break;
        case State::kLengthLow:
            AppendToFrame(b);
            remaining_ = remaining_ * 256 + b;
            state_ = remaining_ >= 1 && remaining_ <= kMaxPayload ? State::kPayload : State::kCrcHigh;
            break;
        case State::kPayload:
            AppendToFrame(b);
            if (--remaining_ <= 0) state_ = State::kCrcHigh;
            break;
        case State::kCrcHigh:
            crc_ = b;
            state_ = State::kCrcLow;
            break;
        case State::kCrcLow:
            crc_ = crc_ * 256 + b;
            if (crc_ == CalcCrc16(frame_, size_t(frameBytes_))) {
                frameDone_ = true;
                state_ = State::kIdle;
            } else {
                state_ = State::kResync;
            }
            break;
    }
    return frameDone_;
}

void CQZTFlexIOKD7730StreamProc::AppendToFrame(uint8_t b) { frame_[frameBytes_++] = b; }

void CQZTFlexIOKD7730StreamProc::Clear() {
    CQZTLock lock(&lock_);
    finished_.clear();
    Reset();
}

void CQZTFlexIOKD7730StreamProc::Flush() {
    CQZTLock lock(&lock_);
    // Feed hands out its stray bytes itself; any left would come before the frame.
    EmitPacket(raw_, rawLength_, PACKET_RAW);
    // After a finished or broken frame the frame buffer holds nothing that is still pending.
    if (state_ != State::kIdle && state_ != State::kResync) {
        if (state_ == State::kCrcLow) AppendToFrame(uint8_t(crc_));
        EmitPacket(frame_, frameBytes_, PACKET_RAW);
    }
    Reset();
}

void CQZTFlexIOKD7730StreamProc::Reset() {
    frameDone_ = false;
    id_ = 0;
    remaining_ = 0;
    crc_ = 0;
    frameBytes_ = 0;
    std::memset(frame_, 0, sizeof frame_);
    std::memset(raw_, 0, sizeof raw_);
    rawLength_ = 0;
    state_ = State::kIdle;
}

int CQZTFlexIOKD7730StreamProc::EmitPacket(const uint8_t* bytes, int length, int type) {
    if (length <= 0) return 0;
    // Built in place: the list node is the only allocation per packet.
    CQZTFlexIOPacket& packet = finished_.emplace_back();
    packet.SetSourceId(sourceId_);
    packet.SetData(bytes, unsigned(length), type);
    return FLEXIO_PACKETS_READY;
}
