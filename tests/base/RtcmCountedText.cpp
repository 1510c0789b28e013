#include "tests/base/RtcmCountedText.h"

std::string ReadCountedText(Rtcm3BitReader& in) {
    std::string text(size_t(in.Unsigned(8).value_or(0)), ' ');
    for (char& c : text) c = char(in.Unsigned(8).value_or(0));
    return text;
}
