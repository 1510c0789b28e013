#pragma once
// Base of every decoded binary receiver message: the frame header of the last decoded frame,
// a copy of that frame, and the frame name by which a message class finds its frames in a log.
//
// Frame layout (n = length of the bracketed name, L = the length field):
//   name[n] | L:U16 | week:U16 | towMs:U32 | format:U8 (form << 4 | time quality) | payload[L-9]
//   | '*' | four hex CRC digits | CR LF
// The CRC-16 covers the L bytes from the length field to the end of the payload.

#include <cstdint>
#include <cstdio>

#include "message/ByteCodec.h"
#include "message/ZephFrameRules.h"

class FileByteWindow;

// Results of CZephMessageBase::ReadFrame other than the size of a frame read.
enum ReadFrameResult : int {
    kReadFrameNameTooLong = -1,
    kReadFrameEndOfFile = -2,
    kReadFrameScanLimit = -3,
    kReadFrameBadLength = -4,
    kReadFrameNoStar = -5,
    kReadFrameBadCrcDigits = -6,
    kReadFrameNoCrLf = -7,
    kReadFrameCrcMismatch = -8,
};

class CZephMessageBase {
public:
    // frameName must outlive the object (subclasses pass a string literal such as "[PVT1B]").
    explicit CZephMessageBase(const char* frameName);
    virtual ~CZephMessageBase() = default;

    // Reads the next frame of this class's name from file and decodes it. Returns 0 when a
    // frame was read and decoded, the frame's size when Decode refused it, or the negative
    // ReadFrame result when no frame was read. maxScan as in ReadFrame.
    int ReadFromFile(FILE* file, int maxScan);
    // The same through a window over the file (see FileByteWindow).
    int ReadFromWindow(FileByteWindow& window, int maxScan);

    // Keeps a zero-padded copy of the frame. Subclasses call this first, then ParseHeader,
    // and return true only when they decoded the payload.
    virtual bool Decode(const char* frame, int length);

    // Scans file from its current position for the next frame called name and copies it whole
    // into out (kMaxFrameSize bytes). Returns the frame's size or a ReadFrameResult. maxScan
    // limits the bytes that break or fail to start a match of the name; -1 scans to the end.
    // The file position is left behind the bytes read, so repeated calls walk a log.
    static int ReadFrame(FILE* file, const char* name, char* out, int maxScan);
    // The same search through a window: the same frames and results from the same bytes.
    static int ReadFrame(FileByteWindow& window, const char* name, char* out, int maxScan);

    uint16_t GetLength() const { return length_; }
    uint16_t GetWeek() const { return week_; }
    uint32_t GetTowMs() const { return towMs_; }
    uint8_t GetTimeQuality() const { return timeQuality_; }
    uint8_t GetForm() const { return form_; }
    const char* GetFrameName() const { return frameName_; }
    // The last frame given to Decode, zero-filled to kMaxFrameSize bytes.
    const uint8_t* GetRawFrame() const { return raw_; }

protected:
    // Reads the header behind a name of strlen(name) bytes (the name itself is not compared)
    // and stores its fields. Returns a cursor over the payload bytes present (at most L - 9);
    // the cursor has failed when the header is not all present, L is below 9, or the frame
    // would not fit kMaxFrameSize bytes.
    ByteCursor ParseHeader(const char* frame, int length, const char* name);

private:
    uint16_t length_ = 0;
    uint16_t week_ = 0;
    uint32_t towMs_ = 0;
    uint8_t timeQuality_ = 0;
    uint8_t form_ = 0;
    uint8_t raw_[kMaxFrameSize] = {};
    size_t rawUsed_ = 0;  // raw_ is zero from here on
    const char* frameName_;
};
