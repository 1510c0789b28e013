#pragma once
// Reading a "[RADIOSTAT]" reply and the status text the radio dialog shows for it.

#include <array>
#include <string>

#include "receiversetup/RadioCommand.h"

struct RadioStatus {
    enum class Kind { kOff, kNoResponse, kOn };
    Kind kind = Kind::kOn;
    // For kOn, fields 0-8 after the units were cut: field strength, frequency, power, threshold,
    // network id, software version, serial number, channel width, protocol option.
    std::array<std::string, 9> fields;
    RadioChannelWidth width = RadioChannelWidth::kNone;
    RadioProtocol protocol = RadioProtocol::kNone;
    // The status text to append to what the status edit holds (after "\r\n" when it is not empty).
    std::string text;
};

// line is the reply as received, CR LF included.
RadioStatus ParseRadioStatus(const std::string& line);

// previous, then "\r\n" when it was not empty, then addition.
std::string AppendStatusText(const std::string& previous, const std::string& addition);
