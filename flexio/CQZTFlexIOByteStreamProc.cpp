#include "flexio/CQZTFlexIOByteStreamProc.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "flexio/CQZTLock.h"

namespace {

constexpr uint8_t kStart = 0x02;
constexpr uint8_t kSync1 = 0x99;
constexpr uint8_t kSync2 = 0x66;
constexpr uint8_t kEnd = 0x03;

}  // namespace

CQZTFlexIOByteStreamProc::CQZTFlexIOByteStreamProc(int sourceId) : CQZTFlexIOStreamProc(sourceId) {}

int CQZTFlexIOByteStreamProc::Feed(const char* bytes, int count) {
    if (bytes == nullptr || count <= 0) return 0;
    CQZTLock lock(&lock_);
    const size_t finishedBefore = finished_.size();
    const auto* in = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t* const end = in + count;

    // Outside idle the buffer always has room for the next byte: the length field is refused
    // unless the whole frame fits, so only idle can meet a full buffer.
    while (in < end) {
        switch (state_) {
            case State::kIdle: {
                if (*in == kStart) {
                    ++in;
                    EmitPacket(PACKET_RAW);
                    buffer_[0] = kStart;
                    position_ = 1;
                    state_ = State::kSync1;
                    break;
                }
                if (position_ == kBufferSize) EmitPacket(PACKET_RAW);
                // Gather the run of plain bytes up to the next 02 or a full buffer.
                const size_t room = std::min<size_t>(size_t(end - in), size_t(kBufferSize - position_));
                const void* start = std::memchr(in, kStart, room);
                const size_t n = start != nullptr ? size_t(static_cast<const uint8_t*>(start) - in) : room;
                std::memcpy(buffer_ + position_, in, n);
                position_ = uint16_t(position_ + n);
                in += n;
                break;
            }
            case State::kSync1: {
                const uint8_t b = *in++;
                buffer_[position_++] = b;
                state_ = b == kSync1 ? State::kSync2 : State::kIdle;
                break;
            }
            case State::kSync2: {
                const uint8_t b = *in++;
                buffer_[position_++] = b;
                state_ = b == kSync2 ? State::kId : State::kIdle;
                break;
            }
            case State::kId:
                buffer_[position_++] = *in++;
                state_ = State::kLengthLow;
                break;
            case State::kLengthLow: {
                const uint8_t b = *in++;
                buffer_[position_++] = b;
                remaining_ = b;
                state_ = State::kLengthHigh;
                break;
            }
            case State::kLengthHigh: {
                const uint8_t b = *in++;
                // A refused length byte stays with the pending raw bytes like the rest of the header.
                buffer_[position_++] = b;
                const unsigned value = remaining_ + 256u * b;
                if (value < kMinLengthField || value > kMaxLengthField) {
                    state_ = State::kIdle;
                } else {
                    remaining_ = uint16_t(value - 3);  // payload and check byte
                    state_ = State::kBody;
                }
                break;
            }
            case State::kBody: {
                // The body may hold any byte, so it is copied without a look.
                const size_t n = std::min<size_t>(size_t(end - in), remaining_);
                std::memcpy(buffer_ + position_, in, n);
                position_ = uint16_t(position_ + n);
                remaining_ = uint16_t(remaining_ - n);
                in += n;
                if (remaining_ == 0) state_ = State::kEnd;
                break;
            }
            case State::kEnd: {
                const uint8_t b = *in++;
                buffer_[position_++] = b;
                EmitPacket(b == kEnd ? PACKET_BLOCK : PACKET_RAW);
                break;
            }
        }
    }

    if (state_ == State::kIdle) EmitPacket(PACKET_RAW);
    return finished_.size() > finishedBefore ? FLEXIO_PACKETS_READY : 0;
}

void CQZTFlexIOByteStreamProc::Clear() {
    CQZTLock lock(&lock_);
    finished_.clear();
    state_ = State::kIdle;
    position_ = 0;
    remaining_ = 0;
}

void CQZTFlexIOByteStreamProc::Flush() {
    CQZTLock lock(&lock_);
    EmitPacket(PACKET_RAW);
    remaining_ = 0;
}

void CQZTFlexIOByteStreamProc::EmitPacket(int type) {
    if (position_ > 0) {
        // Built in place: the list node is the only allocation per packet.
        CQZTFlexIOPacket& packet = finished_.emplace_back();
        packet.SetSourceId(sourceId_);
        packet.SetData(buffer_, position_, type);
    }
    position_ = 0;
    state_ = State::kIdle;
}
