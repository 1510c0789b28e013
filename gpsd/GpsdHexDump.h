#pragma once
// The receiver's stream as gpsd sends it to a client watching "raw":1 on a binary receiver: each
// NMEA sentence as it is, each other packet (frame, reply line, bytes of neither) as lower-case
// hex digits on a line of its own, cut to what a reply line holds. The I/O worker's own.

#include <string>

#include "flexio/CQZTFlexIOZephStreamProc.h"

class GpsdHexDump {
  public:
    // Appends to *out the lines of the packets these bytes complete.
    void Feed(const char* bytes, size_t length, std::string* out);
    // Forgets a packet begun.
    void Reset() { framer_.Clear(); }

  private:
    CQZTFlexIOZephStreamProc framer_{0};
};
