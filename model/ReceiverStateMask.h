#pragma once

#include <cstdint>

// Which parts of the receiver state a packet set, as bits.
using ReceiverStateMask = uint32_t;

namespace ReceiverStateChange {
inline constexpr ReceiverStateMask kNone = 0;
inline constexpr ReceiverStateMask kFixTime = 1u << 0;      // GPS week and time of week, UTC
inline constexpr ReceiverStateMask kFixSolution = 1u << 1;  // dimension, solution kind, modes
inline constexpr ReceiverStateMask kFixPosition = 1u << 2;  // latitude, longitude, heights
inline constexpr ReceiverStateMask kFixVelocity = 1u << 3;  // east, north, up, speed, track, climb
inline constexpr ReceiverStateMask kFixErrors = 1u << 4;    // standard deviations
inline constexpr ReceiverStateMask kFixDops = 1u << 5;
inline constexpr ReceiverStateMask kFixSatellites = 1u << 6;  // satellites used and tracked
inline constexpr ReceiverStateMask kLeapSeconds = 1u << 7;
inline constexpr ReceiverStateMask kSky = 1u << 8;
inline constexpr ReceiverStateMask kMeasurements = 1u << 9;
inline constexpr ReceiverStateMask kBattery = 1u << 10;
inline constexpr ReceiverStateMask kIdentity = 1u << 11;
inline constexpr ReceiverStateMask kReply = 1u << 12;
inline constexpr ReceiverStateMask kFrameTime = 1u << 13;  // the header time of a frame
inline constexpr ReceiverStateMask kEphemerides = 1u << 14;  // a satellite's ephemeris arrived, maybe the same again

inline constexpr ReceiverStateMask kFix =
    kFixTime | kFixSolution | kFixPosition | kFixVelocity | kFixErrors | kFixDops | kFixSatellites;
}  // namespace ReceiverStateChange
