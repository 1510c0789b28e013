#include "flexio/CQZTFlexIOZephStreamProc.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "message/Crc.h"
#include "message/ZephFrameRules.h"

namespace {

constexpr ZephFrameRules kRules = ZephFrameRules::Receiver();
// A text line is refused when its candidate reaches this length before the CR, so CR LF still fit.
constexpr int kTextLimit = 2046;
constexpr int kCrcDigits = 4;
constexpr int kNmeaSumDigits = 2;

inline int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline bool IsStartByte(uint8_t c) { return c == '[' || c == '$'; }
inline bool IsTextByte(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == '\t'; }

}  // namespace

// The longest candidate the rules let grow, a frame with its trailer, fits one packet.
static_assert(kMaxFrameSize == CQZTFlexIOZephStreamProc::kBufferSize);

CQZTFlexIOZephStreamProc::CQZTFlexIOZephStreamProc(int sourceId) : RescanningStreamProc(sourceId) {}

int CQZTFlexIOZephStreamProc::WrapRawPacket(const char* bytes, uint16_t length, CQZTFlexIOPacket* out) {
    if (length == 0 || out == nullptr) return 0;
    out->SetData(bytes, std::min<unsigned>(length, kBufferSize), PACKET_ZEPH);
    return FLEXIO_PACKETS_READY;
}

size_t CQZTFlexIOZephStreamProc::Lex(const uint8_t* const begin, const uint8_t* const end, bool* rejected) {
    const uint8_t* p = begin;
    Verdict verdict = Verdict::kMore;
    while (p < end) {
        switch (state_) {
            case State::kGround:
                p = LexGround(p, end);
                continue;
            case State::kBody:
                p = CopyBody(p, end);
                continue;
            case State::kText:
                p = LexText(p, end, &verdict);
                break;
            case State::kNmeaBody:
                p = LexNmeaBody(p, end, &verdict);
                break;
            default:
                // Only a candidate refused for its size could fill the buffer; the byte waits.
                if (candidateLength_ == kBufferSize) {
                    verdict = Verdict::kReject;
                    break;
                }
                candidate_[candidateLength_++] = *p;
                verdict = state_ < State::kNmeaStart ? StepBracketed(*p) : StepNmea(*p);
                ++p;
                break;
        }
        if (verdict == Verdict::kAccept) {
            Accept(frameType_, candidateLength_);
        } else if (verdict == Verdict::kReject) {
            *rejected = true;
            return size_t(p - begin);
        }
        verdict = Verdict::kMore;
    }
    *rejected = false;
    return size_t(p - begin);
}

const uint8_t* CQZTFlexIOZephStreamProc::LexGround(const uint8_t* p, const uint8_t* end) {
    const uint8_t* start = p;
    while (start < end && !IsStartByte(*start)) ++start;
    AppendRaw(p, size_t(start - p));
    if (start == end) return end;
    Open(*start);
    frameType_ = PACKET_RAW;
    if (*start == '[') {
        nameLength_ = lengthField_ = 0;
        target_ = 0;
        state_ = State::kName;
    } else {
        nmeaChecksum_ = 0;
        state_ = State::kNmeaStart;
    }
    return start + 1;
}

CQZTFlexIOZephStreamProc::Verdict CQZTFlexIOZephStreamProc::StepBracketed(uint8_t b) {
    switch (state_) {
        case State::kName:
            if (b == ']') {
                nameLength_ = candidateLength_;
                frameType_ = PACKET_ZEPH;
                const bool binary =
                    kRules.IsBinaryName(reinterpret_cast<const char*>(candidate_), nameLength_);
                state_ = binary ? State::kLengthLow : State::kText;
                return Verdict::kMore;
            }
            // A name needs room for its ']'; a '[' inside it starts afresh.
            return b == '[' || !kRules.IsNameLengthAllowed(candidateLength_ + 1u) ? Verdict::kReject
                                                                                  : Verdict::kMore;
        case State::kLengthLow:
            lengthField_ = b;
            state_ = State::kLengthHigh;
            return Verdict::kMore;
        case State::kLengthHigh:
            lengthField_ = uint16_t(lengthField_ | (b << 8));
            if (!kRules.IsLengthAllowedFor(reinterpret_cast<const char*>(candidate_), nameLength_, lengthField_))
                return Verdict::kReject;
            target_ = nameLength_ + lengthField_;
            state_ = State::kBody;
            return Verdict::kMore;
        case State::kTrailer:
            if (b == uint8_t(ZephFrameRules::kTrailerStart)) {
                state_ = State::kCrcDigits;
                return Verdict::kMore;
            }
            // A frame may end without a CRC; it is then taken unchecked.
            if (b == '\r') {
                state_ = State::kLineEnd;
                return Verdict::kMore;
            }
            return Verdict::kReject;
        case State::kCrcDigits: {
            if (candidateLength_ < target_ + 1 + kCrcDigits) return Verdict::kMore;
            const int crc = ParseHex4(reinterpret_cast<const char*>(candidate_ + target_ + 1));
            if (crc < 0 || crc != CalcCrc16(candidate_ + nameLength_, lengthField_)) return Verdict::kReject;
            state_ = State::kText;
            return Verdict::kMore;
        }
        case State::kLineEnd:
            return b == '\n' ? Verdict::kAccept : Verdict::kReject;
        default:
            return Verdict::kReject;
    }
}

CQZTFlexIOZephStreamProc::Verdict CQZTFlexIOZephStreamProc::StepNmea(uint8_t b) {
    switch (state_) {
        case State::kNmeaStart:
            nmeaChecksum_ ^= b;
            if (b == 'G' || b == 'g') {
                state_ = State::kNmeaTalker;
                return Verdict::kMore;
            }
            if (b == 'P' || b == 'p') {
                state_ = State::kNmeaBody;
                return Verdict::kMore;
            }
            return Verdict::kReject;
        case State::kNmeaTalker: {
            nmeaChecksum_ ^= b;
            const bool talker = b == 'P' || b == 'p' || b == 'N' || b == 'n' || b == 'L' || b == 'l';
            if (!talker) return Verdict::kReject;
            state_ = State::kNmeaBody;
            return Verdict::kMore;
        }
        case State::kNmeaSum: {
            if (candidateLength_ < target_ + kNmeaSumDigits) return Verdict::kMore;
            const uint8_t* digits = candidate_ + target_;
            const int high = HexValue(digits[0]);
            const int low = HexValue(digits[1]);
            if (high < 0 || low < 0 || high * 16 + low != nmeaChecksum_) return Verdict::kReject;
            frameType_ = PACKET_NMEA;
            state_ = State::kText;
            return Verdict::kMore;
        }
        default:
            return Verdict::kReject;
    }
}

const uint8_t* CQZTFlexIOZephStreamProc::CopyBody(const uint8_t* p, const uint8_t* end) {
    // The body may hold any byte, so it is copied without a look.
    const size_t n = std::min<size_t>(size_t(end - p), size_t(target_ - candidateLength_));
    std::memcpy(candidate_ + candidateLength_, p, n);
    candidateLength_ = uint16_t(candidateLength_ + n);
    if (candidateLength_ == target_) state_ = State::kTrailer;
    return p + n;
}

const uint8_t* CQZTFlexIOZephStreamProc::LexText(const uint8_t* p, const uint8_t* end, Verdict* verdict) {
    uint16_t length = candidateLength_;
    while (p < end) {
        if (length == kBufferSize) {
            *verdict = Verdict::kReject;
            break;
        }
        const uint8_t b = *p++;
        candidate_[length++] = b;
        if (b == '\r') {
            state_ = State::kLineEnd;
            break;
        }
        if (!IsTextByte(b) || length >= kTextLimit) {
            *verdict = Verdict::kReject;
            break;
        }
    }
    candidateLength_ = length;
    return p;
}

const uint8_t* CQZTFlexIOZephStreamProc::LexNmeaBody(const uint8_t* p, const uint8_t* end, Verdict* verdict) {
    uint16_t length = candidateLength_;
    uint8_t sum = nmeaChecksum_;
    while (p < end) {
        const uint8_t b = *p++;
        candidate_[length++] = b;
        if (b == '*') {
            target_ = length;  // where the checksum digits start
            state_ = State::kNmeaSum;
            break;
        }
        // A start byte inside a sentence ends it; lexed again, it may open a frame of its own.
        if (length >= kBufferSize || IsStartByte(b)) {
            *verdict = Verdict::kReject;
            break;
        }
        sum ^= b;
    }
    candidateLength_ = length;
    nmeaChecksum_ = sum;
    return p;
}
