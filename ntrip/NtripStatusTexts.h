#pragma once
// How the NTRIP client's status reads in its dialog and in the information panel: the state, the
// data counts, the age of the last data against the session's clock, the base station, and the
// names of the RTCM 3 messages seen.

#include <cstdint>
#include <optional>
#include <string>

#include "ntrip/NtripClientStatus.h"
#include "ntrip/NtripRoverFix.h"

class NtripStatusTexts {
  public:
    // How often a shown age is counted on while no status comes.
    static constexpr int kAgeTickMs = 1000;

    // "Stopped", "Connecting", "Waiting for position", "Receiving", "Retrying in N s", "Failed".
    static std::string StateText(const NtripClientStatus& status);
    // "812 bytes", "52.3 kB", "4.1 MB" (decimal units).
    static std::string ByteCountText(uint64_t bytes);
    // "250 B/s", "2.4 kB/s"; a rate that is not a finite number of 0 or more reads as 0.
    static std::string RateText(double bytesPerSecond);
    // "no data yet" before any; "0.4 s" under 10 s, "42 s" under 2 min, then "3 min 05 s".
    static std::string AgeText(const std::optional<int64_t>& lastDataMs, int64_t nowMs);
    // "12.3 km"; empty for a distance that is not a finite number of 0 or more.
    static std::string DistanceText(double metres);
    // "48.123456° N, 11.654321° E, 512.3 m" (UTF-8); empty when a number is not finite or out of range.
    static std::string PositionText(const GeodeticPosition& position);
    // "GPS MSM4", "Station position", ...; empty for a message not named here.
    static std::string RtcmMessageName(int number);
    // The information panel's corrections line while the client runs: "NTRIP MOUNT: 1.2 s", or the
    // state before the first data ("NTRIP MOUNT: connecting"). Empty when stopped or failed, so the
    // panel shows the receiver's own text.
    static std::string CorrectionsLine(const NtripClientStatus& status, const std::string& mountpoint,
                                       int64_t nowMs);
};
