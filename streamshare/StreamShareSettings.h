#pragma once
// How the receiver's stream is shared: where the server listens, and what clients get and may do.

#include <string>

struct StreamShareSettings {
    // A numeric address: "127.0.0.1" (this machine only), "0.0.0.0" or "::" (every interface).
    std::string address = "127.0.0.1";
    // 0 lets the system choose (tests); the user picks 1-65535.
    int port = 0;
    // Only whole NMEA 0183 sentences with a good checksum, not the binary frames around them.
    bool nmeaOnly = false;
    // Only whole RTCM 3 frames with a good CRC-24Q: those of the stream and the base station's.
    // Not with nmeaOnly.
    bool rtcm3Only = false;
    // What a client sends goes to the receiver's port; otherwise it is read and thrown away.
    bool clientsMaySend = false;

    bool operator==(const StreamShareSettings&) const = default;
};
