#pragma once
// Names of the channel-status data's signal codes (the low seven bits of a channel block's code
// byte) and tracking states, as the channel and sky views show them.

#include <cstdint>

class ChannelSignalNames {
  public:
    static constexpr int kSignalCodeCount = 31;
    static constexpr int kTrackingStateCount = 27;
    // The GLONASS signals; the channel-status view's GLONASS groups follow this order.
    static constexpr int kGlonassG1C = 26;
    static constexpr int kGlonassG2C = 27;
    static constexpr int kGlonassG1P = 28;
    static constexpr int kGlonassG2P = 29;

    // The name of a code 0-30 (30 is the empty text); null above.
    static const char* SignalCodeName(int code);
    // The name of a state 0-26; null for 27 and above (no name, no colour).
    static const char* TrackingStateName(int state);
};
