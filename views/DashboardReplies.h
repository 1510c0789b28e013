#pragma once
// The dashboard's reading of the receiver's text replies and small status codes: battery words of
// "[BATSTAT]", the mode of "[RTKMODE]", the radio mode of "[RTKRADIOSTATUS1B]" and the correction
// format of "[ECHODGPSB]". Qt-free.

#include <cstdint>
#include <string>

#include "message/BatteryState.h"
#include "model/ReceiverBattery.h"

class DashboardReplies {
  public:
    // The two batteries of a "[BATSTAT]" reply.
    static constexpr int kBattery1 = 0;
    static constexpr int kBattery2 = 1;

    struct RtkMode {
        bool namesMode = false;  // the reply named a rover or a base
        bool isBase = false;
        std::string text;
    };

    // The state of one battery field; the first word found decides.
    static BatteryState FieldBatteryState(const std::string& field);
    // The state of a battery of the receiver's last "[BATSTAT]" reply.
    static BatteryState BatteryStateOf(const ReceiverBattery& reply, int battery);
    // Field 0 "ROVER": the mode is field 1; a field 0 that contains "BASE": a base whose mode is
    // the field without that word; anything else names no mode and passes field 0 as it is.
    static RtkMode ReadRtkMode(const std::string& reply);
    static std::string RadioModeText(uint8_t rtkMode);
    // " " for a type with no name.
    static std::string CorrectionFormatText(uint8_t type);
};
