#pragma once
// What a mountpoint's feed carries, measured as it comes: each RTCM 3 message type with the time
// between two of its frames, and the bit rate, for the sourcetable's STR record.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "message/Rtcm3Framer.h"

class MountTraffic {
  public:
    void Feed(std::string_view bytes, int64_t nowMs);

    uint64_t Bytes() const { return bytes_; }
    // Over the feed from its first bytes to nowMs; 0 before a second has passed.
    double BitsPerSecond(int64_t nowMs) const;
    // "1005(10),1077(1)": the message types by number, each with its period in seconds (one
    // decimal below a second); a type seen once has no period yet and shows alone.
    std::string FormatDetails() const;
    struct MessageRate {
        int type = 0;
        std::optional<double> hz;  // frames a second; none while the type came only once
    };
    // Each message type by number with its rate, from the same times as FormatDetails.
    std::vector<MessageRate> MessageRates() const;
    // "GPS+GLO+GAL+BDS+QZS+SBAS", in that order: the systems whose observations (multiple signal
    // messages, or the legacy GPS and GLONASS ones) the feed carried; empty before any.
    std::string NavSystems() const;

  private:
    struct MessageType {
        uint64_t frames = 0;
        int64_t firstMs = 0;
        int64_t lastMs = 0;
    };

    Rtcm3Framer framer_;
    std::map<int, MessageType> types_;
    uint64_t bytes_ = 0;
    std::optional<int64_t> firstMs_;
};
