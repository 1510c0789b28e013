#pragma once

#include <array>
#include <string>

// One battery of a "[BATSTAT]" reply, as text: the receiver's words are shown as they come.
struct BatteryFields {
    std::string voltage;
    std::string temperature;
    std::string stateWord;
};

// The last "[BATSTAT]" reply taken apart; every field with its blanks removed.
struct ReceiverBattery {
    std::string powerSource;
    std::string sourceVoltage;
    std::array<BatteryFields, 2> batteries;
    std::string line;  // the reply without CR and LF
};

ReceiverBattery ParseBatteryLine(const std::string& reply);
