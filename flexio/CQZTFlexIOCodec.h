#pragma once
// The block codec registry: per-message codecs keyed by block id ("%02X"). It frames command text
// as a block frame for sending and checks a received block frame before its codec decodes it.
// No codec is registered by default, so every encode reports kEncodeNoCodec and the sender then
// sends the command bytes unchanged. Register codecs before the registry is shared between
// threads; the registered codecs must tolerate calls from the sending and the decoding thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "flexio/CQZTFlexIOBlockCodec.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOErrorLog.h"

class CQZTFlexIOCodec {
  public:
    // Encode and EncodeToPacket results; a codec's own non-zero result is passed on as it is.
    static constexpr int kEncoded = 0;
    static constexpr int kEncodeNoRoom = -5;
    static constexpr int kEncodeBadCommand = -6;
    static constexpr int kEncodeNullCommand = -7;
    static constexpr int kEncodeNoCodec = -8;

    // Decode and DecodePacket results; once every check passes, the codec's own result.
    static constexpr int kDecodeNoCodec = 1;
    static constexpr int kDecodeBadCheckByte = 2;
    static constexpr int kDecodeTooShort = 8;
    static constexpr int kDecodeNoPayload = 9;
    static constexpr int kDecodeNullFrame = 10;

    // Failures go to errorLog, which outlives the codec.
    explicit CQZTFlexIOCodec(FlexIOErrorLog& errorLog) : errorLog_(errorLog) {}
    virtual ~CQZTFlexIOCodec() = default;
    CQZTFlexIOCodec(const CQZTFlexIOCodec&) = delete;
    CQZTFlexIOCodec& operator=(const CQZTFlexIOCodec&) = delete;

    // Adds the codec of a block id, replacing (and deleting) any registered before. False for
    // no codec.
    bool RegisterCodec(uint8_t id, std::unique_ptr<CQZTFlexIOBlockCodec> codec);

    // Builds a block frame from command text whose first two characters are the block id in
    // hexadecimal (either case) into out; *outLength (when not null) gets the frame's length.
    // kEncoded, kEncodeNullCommand (error 114), kEncodeBadCommand (shorter than two characters
    // or longer than 65535; error 115), kEncodeNoCodec (nothing logged), kEncodeNoRoom (out
    // cannot take the frame; error 116) or the codec's result (error 116).
    int Encode(const char* command, unsigned length, char* out, unsigned outSize, int* outLength) const;
    // Encode into the packet's data as PACKET_BLOCK_ENCODED; the packet is unchanged unless the
    // result is kEncoded. Results other than kEncoded and kEncodeNoCodec also log 118.
    int EncodeToPacket(const char* command, uint16_t length, CQZTFlexIOPacket* out) const;

    // Checks a received block frame of length bytes and runs the codec of its id on its payload:
    // kDecodeNullFrame (error 120), kDecodeTooShort (4 bytes or fewer; error 103),
    // kDecodeNoPayload (the smaller of length - 4 and the length field is 4 or less; error 104),
    // kDecodeBadCheckByte (error 105), kDecodeNoCodec (nothing logged) or the codec's result.
    int Decode(const char* frame, unsigned length, void* out, int outSize) const;
    int DecodePacket(const CQZTFlexIOPacket& packet, void* out, int outSize) const;

    void LogError(int code) const;

  private:
    // Encodes the payload of a frame into payload (room bytes; negative when the caller has
    // nowhere to put a frame) and finds the block id.
    int EncodePayload(const char* command, unsigned length, int room, char* payload, uint8_t* id,
                      uint16_t* payloadLength) const;
    CQZTFlexIOBlockCodec* Find(uint8_t id) const;

    FlexIOErrorLog& errorLog_;
    std::map<std::string, std::unique_ptr<CQZTFlexIOBlockCodec>> codecs_;
};
