#pragma once
// The "[RADIO]" command built from the radio dialog's controls.

#include <string>

#include "receiversetup/RadioFieldChecks.h"

enum class RadioChannelWidth { kNone, k12_5kHz, k25kHz };

struct RadioSettings {
    bool on = false;
    std::string frequency;  // as typed, MHz
    std::string power;      // the selected power entry ("100" ... "1000"), empty for "Select..."
    std::string threshold;  // as typed, dBm
    std::string networkId;  // as typed
    RadioChannelWidth width = RadioChannelWidth::kNone;
    RadioProtocol protocol = RadioProtocol::kNone;
};

// "[RADIO]ON,450.125,500,-110.000000,12,12.5,1\r\n". The frequency goes out as typed ("440.500"
// stays "440.500"), which its check allows only for a plain decimal number, so nothing typed can
// shift the fields; the threshold as "%f" and the id as "%d" of their numbers; empty fields stay
// empty. "" when the frequency, threshold or network id fails its check.
std::string RadioCommand(const RadioSettings& settings);

// The status request of Retrieve and of an acknowledged "[RADIO]".
std::string RadioStatusRequest();
