#pragma once
// A 1033 text field read back: its 8-bit count, then that many characters.

#include <string>
#include <string_view>

#include "message/Rtcm3BitReader.h"

std::string ReadCountedText(Rtcm3BitReader& in);

// The receiver's part of a 1033 payload, after the antenna's.
struct Rtcm1033ReceiverTexts {
    std::string receiverType;
    std::string firmware;
    std::string serial;
};
Rtcm1033ReceiverTexts ReadReceiverTexts1033(std::string_view payload);
