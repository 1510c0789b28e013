#include "flexio/CQZTFlexIOZephStreamProc.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "flexio/CQZTLock.h"
#include "message/CZephMessageBase.h"
#include "message/Crc.h"

namespace {

// A name still open once the buffer holds this many bytes is not a name: with both brackets a
// name is at most 35 bytes.
constexpr int kNameLimit = 34;
// Largest name length plus length field; room remains for '*', the CRC digits and CR LF.
constexpr int kMaxTarget = 2041;
// A text line is dropped to raw bytes when its buffer reaches this length before the CR.
constexpr int kTextLimit = 2046;
// Every frame has a 9-byte header (length field, week, time of week, format byte), so a length
// field of 8 cannot be a frame and is treated as malformed like anything shorter.
constexpr int kMinFrameLength = kFrameHeaderSize;

inline int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline bool IsTextByte(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; }

}  // namespace

CQZTFlexIOZephStreamProc::CQZTFlexIOZephStreamProc(int sourceId) : CQZTFlexIOStreamProc(sourceId) {}

int CQZTFlexIOZephStreamProc::Feed(const char* bytes, int count) {
    if (bytes == nullptr || count <= 0) return 0;
    CQZTLock lock(&lock_);
    const size_t finishedBefore = finished_.size();
    const auto* in = reinterpret_cast<const uint8_t*>(bytes);
    const uint8_t* const end = in + count;
    auto* buffer = reinterpret_cast<uint8_t*>(buffer_);

    while (in < end) {
        // A byte never goes beyond the buffer: a full buffer is handed out as raw bytes first.
        if (length_ == kBufferSize) EmitPacket(buffer_, kBufferSize, PACKET_RAW);
        if (length_ == 0) state_ = State::kIdle;

        switch (state_) {
            case State::kIdle: {
                const uint8_t b = *in;
                if (b == '[') {
                    ++in;
                    EmitPacket(buffer_, length_, PACKET_RAW);
                    binary_ = false;
                    nameLength_ = frameLength_ = crcValue_ = 0;
                    target_ = 0;
                    frameType_ = PACKET_RAW;
                    buffer[0] = b;
                    length_ = 1;
                    state_ = State::kName;
                } else if (b == '$') {
                    ++in;
                    EmitPacket(buffer_, length_, PACKET_RAW);
                    frameType_ = PACKET_RAW;
                    buffer[0] = b;
                    length_ = 1;
                    nmeaChecksum_ = 0;
                    state_ = State::kNmeaStart;
                } else {
                    // Gather the run of plain bytes up to the next '[' or '$' or a full buffer.
                    const ptrdiff_t room = std::min<ptrdiff_t>(end - in, kBufferSize - length_);
                    const uint8_t* stop = in + room;
                    const uint8_t* p = in + 1;
                    while (p < stop && *p != '[' && *p != '$') ++p;
                    std::memcpy(buffer + length_, in, size_t(p - in));
                    length_ = uint16_t(length_ + (p - in));
                    in = p;
                }
                break;
            }
            case State::kName: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                if (b == ']') {
                    nameLength_ = length_;
                    frameType_ = PACKET_ZEPH;
                    const uint8_t last = buffer[length_ - 2];
                    binary_ = last == 'B' || last == 'b';
                    state_ = binary_ ? State::kLengthLow : State::kText;
                } else if (length_ > kNameLimit || b == '[') {
                    // The bytes so far, this '[' included, become pending raw bytes.
                    state_ = State::kIdle;
                }
                break;
            }
            case State::kLengthLow: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                frameLength_ = b;
                state_ = State::kLengthHigh;
                break;
            }
            case State::kLengthHigh: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                frameLength_ = uint16_t(frameLength_ + b * 256);
                target_ = int(nameLength_) + int(frameLength_);
                state_ =
                    (target_ > kMaxTarget || frameLength_ < kMinFrameLength) ? State::kIdle : State::kBody;
                break;
            }
            case State::kBody: {
                // The body may hold any byte, so it is copied without a look.
                const ptrdiff_t n = std::min<ptrdiff_t>(end - in, target_ - length_);
                std::memcpy(buffer + length_, in, size_t(n));
                length_ = uint16_t(length_ + n);
                in += n;
                if (length_ == target_) state_ = State::kTrailer;
                break;
            }
            case State::kTrailer: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                if (b == '*') {
                    crcValue_ = 0;
                    state_ = State::kCrc1;
                } else if (b == '\r') {
                    // A frame may end without a CRC; it is then taken unchecked.
                    state_ = State::kLineEnd;
                } else {
                    state_ = State::kIdle;
                }
                break;
            }
            case State::kCrc1:
            case State::kCrc2:
            case State::kCrc3:
            case State::kCrc4: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                const int digit = HexValue(b);
                if (digit < 0) {
                    state_ = State::kIdle;
                } else {
                    crcValue_ = uint16_t(crcValue_ * 16 + digit);
                    if (state_ != State::kCrc4) {
                        state_ = State(int(state_) + 1);
                    } else {
                        const bool match = crcValue_ == CalcCrc16(buffer + nameLength_, frameLength_);
                        state_ = match ? State::kText : State::kIdle;
                    }
                }
                break;
            }
            case State::kText: {
                // Length is below the buffer size here, and the loop stops by the text limit.
                uint16_t length = length_;
                State next = State::kText;
                while (in < end) {
                    const uint8_t b = *in++;
                    buffer[length++] = b;
                    if (b == '\r') {
                        next = State::kLineEnd;
                        break;
                    }
                    if (!IsTextByte(b) || length >= kTextLimit) {
                        next = State::kIdle;
                        break;
                    }
                }
                length_ = length;
                state_ = next;
                break;
            }
            case State::kLineEnd: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                if (b == '\n') EmitPacket(buffer_, length_, frameType_);
                state_ = State::kIdle;
                break;
            }
            case State::kNmeaStart: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                nmeaChecksum_ ^= b;
                if (b == 'G' || b == 'g') {
                    state_ = State::kNmeaTalker;
                } else if (b == 'P' || b == 'p') {
                    state_ = State::kNmeaBody;
                } else {
                    state_ = State::kIdle;
                }
                break;
            }
            case State::kNmeaTalker: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                nmeaChecksum_ ^= b;
                const bool talker = b == 'P' || b == 'p' || b == 'N' || b == 'n' || b == 'L' || b == 'l';
                state_ = talker ? State::kNmeaBody : State::kIdle;
                break;
            }
            case State::kNmeaBody: {
                uint16_t length = length_;
                uint8_t sum = nmeaChecksum_;
                State next = State::kNmeaBody;
                while (in < end) {
                    const uint8_t b = *in++;
                    buffer[length++] = b;
                    if (b == '*') {
                        next = State::kNmeaSum1;
                        break;
                    }
                    // A '[' or '$' inside a sentence starts nothing: it stays with the raw bytes.
                    if (length >= kBufferSize || b == '[' || b == '$') {
                        next = State::kIdle;
                        break;
                    }
                    sum ^= b;
                }
                length_ = length;
                nmeaChecksum_ = sum;
                state_ = next;
                break;
            }
            case State::kNmeaSum1: {
                buffer[length_++] = *in++;
                state_ = State::kNmeaSum2;
                break;
            }
            case State::kNmeaSum2: {
                const uint8_t b = *in++;
                buffer[length_++] = b;
                // Both digits must be hexadecimal: "*1G" is no checksum, whatever 1 * 16 - 1 gives.
                const int high = HexValue(buffer[length_ - 2]);
                const int low = HexValue(b);
                if (high >= 0 && low >= 0 && high * 16 + low == nmeaChecksum_) {
                    frameType_ = PACKET_NMEA;
                    state_ = State::kText;
                } else {
                    state_ = State::kIdle;
                }
                break;
            }
        }
    }

    if (state_ == State::kIdle) EmitPacket(buffer_, length_, PACKET_RAW);
    return finished_.size() > finishedBefore ? FLEXIO_PACKETS_READY : 0;
}

void CQZTFlexIOZephStreamProc::Clear() {
    CQZTLock lock(&lock_);
    finished_.clear();
    state_ = State::kIdle;
    frameType_ = PACKET_RAW;
    length_ = 0;
}

void CQZTFlexIOZephStreamProc::Flush() {
    CQZTLock lock(&lock_);
    // The buffer never holds more than one packet's worth.
    EmitPacket(buffer_, length_, PACKET_RAW);
    state_ = State::kIdle;
    frameType_ = PACKET_RAW;
}

int CQZTFlexIOZephStreamProc::WrapRawPacket(const char* bytes, uint16_t length, CQZTFlexIOPacket* out) {
    if (length == 0 || out == nullptr) return 0;
    out->SetData(bytes, std::min<unsigned>(length, kBufferSize), PACKET_ZEPH);
    return FLEXIO_PACKETS_READY;
}

int CQZTFlexIOZephStreamProc::EmitPacket(const char* bytes, int length, int type) {
    if (bytes == nullptr || length <= 0) return 0;
    // Built in place: the list node is the only allocation per packet. Bytes past length_ are
    // never read, so the buffer is not cleared between frames.
    CQZTFlexIOPacket& packet = finished_.emplace_back();
    packet.SetSourceId(sourceId_);
    packet.SetData(bytes, unsigned(std::min(length, int(kBufferSize))), type);
    length_ = 0;
    return FLEXIO_PACKETS_READY;
}
