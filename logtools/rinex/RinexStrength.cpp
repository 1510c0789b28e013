#include "logtools/rinex/RinexObsWriter.h"

namespace {

// Lowest C/N0 in dB-Hz of the digits 1..9; anything lower, and no number, is digit 0.
constexpr float kStrengthThresholds[] = {30.0f, 34.0f, 36.0f, 38.0f, 40.0f, 42.0f, 44.0f, 47.0f, 50.0f};

}  // namespace

int CnoToStrengthIndex(float cn0) {
    int digit = 0;
    for (float threshold : kStrengthThresholds) {
        if (!(cn0 >= threshold)) break;
        ++digit;
    }
    return digit;
}
