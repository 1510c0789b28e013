#pragma once
// "[CHNLSTATUS1B]" frames for the channel-status dump tests, in the full layout (form 0) and
// the packed layout (form 1), and the log the golden dumps are made from.

#include <cstdint>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageHandler.h"
#include "tests/logtools/dump/DumpGolden.h"
#include "tests/support/FrameWriter.h"

struct ChnlFixtureChannel {
    uint8_t chNum = 0;
    uint8_t code = 0;  // bit 7 P1Val, bits 0-6 the signal code
    uint8_t state = 0;
    uint8_t loopBw = 0;
    uint8_t cn0 = 0;  // quarter dB-Hz
    uint8_t costas = 0;
    uint8_t timeout = 0;
    uint8_t alloc = 0;      // full: 4 bits; packed: 2 bits
    uint8_t multipath = 0;  // full: 4 bits; packed: 2 bits
};

struct ChnlFixtureSat {
    uint8_t prn = 0;
    uint8_t type = 0;
    uint16_t azimuth = 0;
    uint8_t elevation = 0;
    uint8_t corrAge = 0;  // full layout only
    std::vector<ChnlFixtureChannel> channels;
};

struct ChnlFixtureFrame {
    uint8_t coopTrk = 0;
    uint32_t satBitMask = 0;  // full layout only
    uint8_t hrCN0 = 0;
    uint8_t hrState = 0;
    uint32_t hrChnl = 0;
    // Packed layout only.
    uint8_t startType = 0;
    uint8_t visCount = 0;
    uint8_t posStatus = 0;
    uint8_t almAvail = 0;
    std::vector<ChnlFixtureSat> sats;
};

std::string ChnlStatusFullFrame(uint32_t towMs, const ChnlFixtureFrame& frame);
std::string ChnlStatusPackedFrame(uint32_t towMs, const ChnlFixtureFrame& frame);

// Two frames inside the window 0..400 s (t = 300 full layout, t = 302 packed), a damaged one,
// a position frame and one after the window (t = 500).
std::string ChnlStatusFixtureLog();
inline constexpr double kChnlFixtureEndTime = 400.0;

// Dump settings that keep the fixture log's window: its end time, nothing more.
inline DumpSettings ChnlFixtureWindow() {
    return [](DumpMessageHandler& h) { h.SetEndTime(kChnlFixtureEndTime); };
}
