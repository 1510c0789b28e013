#pragma once
// Multiple signal messages (MSM4 or MSM7) from the receiver's measurement epochs: GPS, GLONASS,
// Galileo, QZSS and BeiDou, one message per system per epoch, or more where satellites times
// signals pass the 64 cells a message holds. The multiple-message bit is set on every message of
// an epoch but the last, across all systems, so a decoder takes them as one epoch.
//
// Per signal the encoder keeps its phase arc: the whole cycles taken off the phase so it lies
// near the pseudorange and fits its field, and when the arc began, which gives the lock time.
// A slip (the receiver's slip counter moves), a signal missing from the epoch before, or a phase
// that drifted past its field starts a new arc: new whole cycles and the lock time from zero, so
// a decoder sees the lock time drop and flags the slip.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "message/GlonassChannelTable.h"
#include "message/ReceiverMeasurements.h"

enum class MsmKind { kMsm4 = 4, kMsm7 = 7 };

class MsmEncoder {
  public:
    static constexpr int kMaxCells = 64;

    MsmEncoder(MsmKind kind, int stationId);

    // The payloads (without frame) of the epoch in message-number order. GLONASS is left out
    // without the leap seconds (its epoch time needs them) and a satellite whose slot has no valid
    // frequency channel. Empty for measurements without an epoch.
    std::vector<std::string> Encode(const ReceiverMeasurements& measurements,
                                    const GlonassChannelTable& glonass, std::optional<int> leapSeconds);

    MsmKind Kind() const { return kind_; }

  private:
    struct Arc {
        int slipCount = 0;
        int64_t startMs = 0;
        int64_t lastMs = 0;
        double wholeCycles = 0.0;
    };
    using ArcKey = std::tuple<int, int, int>;  // constellation, satellite, signal id

    MsmKind kind_;
    int stationId_;
    std::optional<int64_t> lastEpochMs_;
    std::map<ArcKey, Arc> arcs_;

    friend class MsmMessageBuilder;
};
