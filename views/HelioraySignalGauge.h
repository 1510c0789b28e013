#pragma once
// The correction channel's signal gauge: the value it shows, its text and where its marker sits
// on the 100-pixel scale (0 at the bottom, 24 at the top).

#include <string>

class HelioraySignalGauge {
  public:
    static constexpr float kMaxValue = 160.0f;
    static constexpr int kScaleHeight = 100;
    // The value at the top of the scale, where its highest label reads "24".
    static constexpr int kTopValue = 24;

    // The gauge value of a channel strength (a quarter of it).
    static float ValueOfStrength(float strength) { return strength / 4.0f; }
    // Values below 0, above 160 or not finite show as 0.
    static float ShownValue(float value);
    // "%2.2f" of the shown value.
    static std::string ValueText(float value);
    // Top of the marker in scale pixels, on the labels' scale: 100 - (value x 100 truncated) div
    // 24, so 12 sits at 50 beside its label; negative above 24.
    static int MarkerTop(float value);
};
