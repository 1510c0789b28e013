#include "flexio/CQZTFlexIOCodec.h"

#include <algorithm>
#include <cstring>

#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOTypes.h"
#include "message/TextHelpers.h"

namespace {

constexpr int kErrTooShort = 103;
constexpr int kErrNoPayload = 104;
constexpr int kErrBadCheckByte = 105;
constexpr int kErrNullCommand = 114;
constexpr int kErrBadCommand = 115;
constexpr int kErrEncodeFailed = 116;
constexpr int kErrEncodeToPacket = 118;
constexpr int kErrNullFrame = 120;

// 02 99 66, id, two length bytes before the payload; check byte and 03 after it.
constexpr unsigned kFrameOverhead = 8;
constexpr unsigned kHeaderSize = 6;
constexpr unsigned kMaxPayload = CQZTFlexIOPacket::kMaxBlockPayload;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string KeyOf(uint8_t id) { return FormatString("%02X", id); }

}  // namespace

bool CQZTFlexIOCodec::RegisterCodec(uint8_t id, std::unique_ptr<CQZTFlexIOBlockCodec> codec) {
    if (codec == nullptr) return false;
    codecs_[KeyOf(id)] = std::move(codec);
    return true;
}

CQZTFlexIOBlockCodec* CQZTFlexIOCodec::Find(uint8_t id) const {
    const auto it = codecs_.find(KeyOf(id));
    return it == codecs_.end() ? nullptr : it->second.get();
}

int CQZTFlexIOCodec::EncodePayload(const char* command, unsigned length, int room, char* payload, uint8_t* id,
                                   uint16_t* payloadLength) const {
    if (command == nullptr) {
        LogError(kErrNullCommand);
        return kEncodeNullCommand;
    }
    if (length < 2 || length > 0xFFFF) {
        LogError(kErrBadCommand);
        return kEncodeBadCommand;
    }
    // Codecs are registered by id, so a key that is not two hexadecimal digits has none.
    const int high = HexValue(command[0]);
    const int low = HexValue(command[1]);
    if (high < 0 || low < 0) return kEncodeNoCodec;
    *id = uint8_t(high * 16 + low);
    CQZTFlexIOBlockCodec* codec = Find(*id);
    if (codec == nullptr) return kEncodeNoCodec;
    if (room < 0) {
        LogError(kErrEncodeFailed);
        return kEncodeNoRoom;
    }

    uint16_t n = uint16_t(length);
    const int result = codec->Encode(command, &n, payload, room);
    if (result != kEncoded) {
        LogError(kErrEncodeFailed);
        return result;
    }
    // The codec's length is not trusted further than the room it was given.
    if (n > unsigned(room)) {
        LogError(kErrEncodeFailed);
        return kEncodeNoRoom;
    }
    *payloadLength = n;
    return kEncoded;
}

int CQZTFlexIOCodec::Encode(const char* command, unsigned length, char* out, unsigned outSize,
                            int* outLength) const {
    // The check byte and 03 follow the payload, so the codec gets 8 bytes less than out holds.
    const int room = out != nullptr && outSize >= kFrameOverhead
                         ? int(std::min(outSize - kFrameOverhead, kMaxPayload))
                         : -1;
    char payload[kMaxPayload] = {};
    uint8_t id = 0;
    uint16_t n = 0;
    const int result = EncodePayload(command, length, room, payload, &id, &n);
    if (result != kEncoded) return result;

    CQZTFlexIOPacket frame;
    frame.SetBlockFrame(id, payload, n, PACKET_BLOCK_ENCODED);
    std::memcpy(out, frame.GetData(), frame.GetLength());
    if (outLength != nullptr) *outLength = frame.GetLength();
    return kEncoded;
}

int CQZTFlexIOCodec::EncodeToPacket(const char* command, uint16_t length, CQZTFlexIOPacket* out) const {
    char payload[kMaxPayload] = {};
    uint8_t id = 0;
    uint16_t n = 0;
    const int result =
        EncodePayload(command, length, out != nullptr ? int(kMaxPayload) : -1, payload, &id, &n);
    if (result == kEncoded) {
        out->SetBlockFrame(id, payload, n, PACKET_BLOCK_ENCODED);
    } else if (result != kEncodeNoCodec) {
        LogError(kErrEncodeToPacket);
    }
    return result;
}

int CQZTFlexIOCodec::Decode(const char* frame, unsigned length, void* out, int outSize) const {
    if (frame == nullptr) {
        LogError(kErrNullFrame);
        return kDecodeNullFrame;
    }
    if (length <= 4) {
        LogError(kErrTooShort);
        return kDecodeTooShort;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(frame);
    // The counted bytes: id, length field, payload and check byte, bounded by the bytes present.
    // The length field is only read once the buffer is known to hold it.
    unsigned m = length - 4;
    if (m > 4) m = std::min<unsigned>(m, bytes[4] | (bytes[5] << 8));
    if (m <= 4) {
        LogError(kErrNoPayload);
        return kDecodeNoPayload;
    }

    uint8_t check = 0;
    for (unsigned i = 3; i < 3 + m - 1; ++i) check ^= bytes[i];
    if (check != bytes[m + 2]) {
        LogError(kErrBadCheckByte);
        return kDecodeBadCheckByte;
    }

    CQZTFlexIOBlockCodec* codec = Find(bytes[3]);
    if (codec == nullptr) return kDecodeNoCodec;
    return codec->Decode(frame + kHeaderSize, int(m - 4), out, outSize);
}

int CQZTFlexIOCodec::DecodePacket(const CQZTFlexIOPacket& packet, void* out, int outSize) const {
    return Decode(packet.GetData(), packet.GetLength(), out, outSize);
}

void CQZTFlexIOCodec::LogError(int code) const { errorLog_.Log(code); }
