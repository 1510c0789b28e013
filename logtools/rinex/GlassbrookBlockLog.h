#pragma once
// The older block log: blocks behind the sync 02 99 66, an id, a u16 length and an XOR check,
// and the payload decoders the conversion uses.

#include <cstdint>
#include <cstdio>

#include "logtools/rinex/RinexTypes.h"
#include "message/GpsSubframes.h"
#include "message/ReceiverMeasurements.h"

class RinexControl;
class RinexProgramPolicy;
class RinexReporter;

// Room a block buffer needs: the id, the length and the largest payload with its check byte.
inline constexpr int kGlassbrookBlockSize = 1023;
// Payload offset within the buffer (id at 0, length at 1-2).
inline constexpr int kGlassbrookPayloadOffset = 3;

enum GlassbrookReadResult : int {
    kGlassbrookGoodBlock = 1,
    kGlassbrookBadCheck = 2,
    kGlassbrookEndOfFile = 3,
};

enum GlassbrookBlockId : uint8_t {
    kGlassbrookEphemeris = 0x81,
    kGlassbrookIonoUtc = 0x83,
    kGlassbrookPosition = 0x85,
    kGlassbrookMeasurements = 0xB0,
    kGlassbrookPositionFixed = 0xB1,
};

// Reads blocks byte by byte. Before every byte it passes the control's cancel point (which may
// throw RinexCancelled); every 100000 bytes, counted over the reader's whole life, it reports
// the count as progress. Both may be null.
class GlassbrookBlockReader {
  public:
    GlassbrookBlockReader(RinexReporter* reporter, const RinexControl* control);

    // kGlassbrookGoodBlock with the block from its id on in block (kGlassbrookBlockSize bytes),
    // kGlassbrookBadCheck for a complete block whose check failed, kGlassbrookEndOfFile.
    int ReadGlassbrookBlock(FILE* log, uint8_t* block);
    int64_t BytesRead() const { return bytesRead_; }

  private:
    RinexReporter* reporter_;
    const RinexControl* control_;
    int64_t bytesRead_ = 0;
};

// The id a block is read as: 0xC1, 0xC3 and 0xC5 read like 0x81, 0x83 and 0x85.
uint8_t GlassbrookBaseId(uint8_t id);
// The payload size of a good block in buffer form.
int GlassbrookPayloadSize(const uint8_t* block);

// The decoders read only within payloadSize bytes; an entry or field that does not fit is not
// read. Each returns false, leaving its outputs untouched, when the payload is too short for its
// fixed part. A satellite number above 32 is no GPS PRN: such a measurement entry is not stored
// and such an ephemeris is refused; a position that is not finite is refused.
// A measurement block gives the one measurement epoch afresh: its time normalised into the week,
// each valid entry marks it observed, and a dual-frequency entry (16 bytes) gives the satellite's
// C/A with L1, L1 P and L2 P with L2, an 18-byte entry its C/A with L1, each with its C/N0.
bool DecodeGlassbrookMeas(const uint8_t* payload, int payloadSize,
                          ReceiverMeasurements& measurements);  // 16-byte entries
bool DecodeGlassbrookMeasL1(const uint8_t* payload, int payloadSize,
                            ReceiverMeasurements& measurements);  // 18-byte entries
// Dispatches on the entry-size bit of the measurement block.
bool DecodeGlassbrookMeasBlock(const uint8_t* payload, int payloadSize, ReceiverMeasurements& measurements);
// Alpha, beta, A0, A1, reference time and week, leap seconds into header (sets ionoUtcKnown).
bool DecodeGlassbrookIonoUtc(const uint8_t* payload, int payloadSize, RinexHeaderInfo& header);
// Latitude and longitude in radians and height in metres from a 0x85/0xC5 or 0xB1 block.
bool DecodeGlassbrookPosition(uint8_t id, const uint8_t* payload, int payloadSize, double& latitude,
                              double& longitude, double& height);
// PRN (a stored 0 as 32) and the decoded ephemeris with its transmission time. The block carries
// no full week: the 10-bit week is widened by the program's subframe week rule.
bool UnpackGlassbrookEphemeris(const uint8_t* payload, int payloadSize, int& prn, GpsEphemerisRecord& record,
                               const RinexProgramPolicy& program);
