#pragma once
// What makes bytes a binary frame of the receiver: the bracketed name, the limits of the length
// field and the trailer behind the body. The live framer, the frame reader of the message base,
// the log readers and the log scan all ask these rules; a reader that is deliberately more
// tolerant says how through the limits it builds its rules with.
//
// Frame layout (n = length of the bracketed name, L = the length field):
//   name[n] | L:U16 | week:U16 | towMs:U32 | format:U8 | payload[L-9] | '*' | 4 hex CRC digits | CR LF

#include <cstddef>
#include <cstdint>

// Size of a packet and of every frame buffer in the system.
inline constexpr int kMaxFrameSize = 2048;
// Longest name the message base's frame reader looks for, brackets included.
inline constexpr int kMaxFrameNameLength = 20;
// Length field, week, time of week and format byte.
inline constexpr int kFrameHeaderSize = 9;
// The shortest geoid-upload reply: length field, kind, step and table type.
inline constexpr unsigned kBulkLoadReplyMinLength = 5;
// '*', four CRC digits, CR LF.
inline constexpr int kFrameTrailerSize = 7;

class ZephFrameRules {
  public:
    // Which letter before the closing bracket marks a binary name.
    enum class BinaryLetter : uint8_t { kUpperCase, kEitherCase };

    struct Limits {
        BinaryLetter binaryLetter = BinaryLetter::kEitherCase;
        // Names of at most this many bytes, brackets included, are binary whatever their letter.
        int shortBinaryName = 0;
        // Longest name, brackets included.
        int maxNameLength = 35;
        unsigned minLengthField = kFrameHeaderSize;
        unsigned maxLengthField = 0xFFFF;
        // Longest whole frame, name through CR LF.
        int maxFrameSize = kMaxFrameSize;
    };

    constexpr explicit ZephFrameRules(const Limits& limits) : limits_(limits) {}

    // The receiver's own frames: a name of at most 35 bytes ending in B or b, a length field
    // holding at least the 9-byte header, the whole frame within one packet.
    static constexpr ZephFrameRules Receiver() { return ZephFrameRules(Limits{}); }

    const Limits& GetLimits() const { return limits_; }

    // name holds n bytes from '[' through ']'.
    bool IsBinaryName(const char* name, size_t n) const;
    bool IsNameLengthAllowed(size_t n) const { return n <= size_t(limits_.maxNameLength); }
    // The length field of a frame whose name has n bytes.
    bool IsLengthAllowed(size_t n, unsigned lengthField) const;
    // The same for the frame named name (n bytes): the geoid upload's replies carry no header and
    // may be shorter than it.
    bool IsLengthAllowedFor(const char* name, size_t n, unsigned lengthField) const;

    // Whole frame size from its name length and length field.
    static size_t FrameSize(size_t n, unsigned lengthField) { return n + lengthField + kFrameTrailerSize; }

    // The trailer: '*', four hexadecimal CRC digits of either case (ParseHex4), CR LF.
    static constexpr char kTrailerStart = '*';
    static bool IsLineEnd(const char* two) { return two[0] == '\r' && two[1] == '\n'; }

  private:
    Limits limits_;
};
