#pragma once
// The pacing of a playback from the delay edit's text: the number it starts with, at least 25 ms
// and at most what the device's 16-bit delay holds. Empty or non-numeric text gives the floor.

#include <string>

class PlaybackDelay {
  public:
    static constexpr int kMinimumMs = 25;
    static constexpr int kMaximumMs = 65535;

    static int Parse(const std::string& text);
};
