#pragma once
// The codec of one block id: turns command text into a block payload for sending, and a received
// block payload into a decoded record. Registered with CQZTFlexIOCodec, which frames the payload.

#include <cstdint>

class CQZTFlexIOBlockCodec {
  public:
    virtual ~CQZTFlexIOBlockCodec() = default;

    // Decodes length payload bytes into the record at out (outSize bytes). 0 when decoded, else
    // the codec's own error; never writes beyond outSize.
    virtual int Decode(const char* payload, int length, void* out, int outSize) = 0;

    // Encodes the command text (its block id in the first two characters) into at most outSize
    // payload bytes at out. length in: the command's length; out: the payload's length. 0 when
    // encoded, else the codec's own error.
    virtual int Encode(const char* command, uint16_t* length, char* out, int outSize) = 0;
};
