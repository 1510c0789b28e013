#include "tests/support/RtcmCountedText.h"

std::string ReadCountedText(Rtcm3BitReader& in) {
    std::string text(size_t(in.Unsigned(8).value_or(0)), ' ');
    for (char& c : text) c = char(in.Unsigned(8).value_or(0));
    return text;
}

Rtcm1033ReceiverTexts ReadReceiverTexts1033(std::string_view payload) {
    Rtcm3BitReader in(payload);
    in.Unsigned(24);      // message number, station id
    ReadCountedText(in);  // antenna descriptor
    in.Unsigned(8);       // setup id
    ReadCountedText(in);  // antenna serial
    Rtcm1033ReceiverTexts texts;
    texts.receiverType = ReadCountedText(in);
    texts.firmware = ReadCountedText(in);
    texts.serial = ReadCountedText(in);
    return texts;
}
