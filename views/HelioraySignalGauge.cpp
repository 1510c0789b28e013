#include "views/HelioraySignalGauge.h"

#include <cmath>

#include "message/TextHelpers.h"

float HelioraySignalGauge::ShownValue(float value) {
    if (!std::isfinite(value) || value < 0.0f || value > kMaxValue) return 0.0f;
    return value;
}

std::string HelioraySignalGauge::ValueText(float value) {
    return FormatString("%2.2f", double(ShownValue(value)));
}

int HelioraySignalGauge::MarkerTop(float value) {
    // The shown value is at most 160, so value x 100 fits an int.
    const int scaled = int(ShownValue(value) * float(kScaleHeight));
    return kScaleHeight - scaled / kTopValue;
}
