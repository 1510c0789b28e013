#pragma once
// The dashboard's reading of the receiver's text replies and small status codes: battery words of
// "[BATSTAT]", the mode of "[RTKMODE]", the radio mode of "[RTKRADIOSTATUS1B]" and the correction
// format of "[ECHODGPSB]". Qt-free.

#include <cstdint>
#include <string>

#include "message/BatteryState.h"

class DashboardReplies {
  public:
    // Reply fields of the two batteries in "[BATSTAT]".
    static constexpr int kBattery1Field = 5;
    static constexpr int kBattery2Field = 8;

    struct RtkMode {
        bool namesMode = false;  // the reply named a rover or a base
        bool isBase = false;
        std::string text;
    };

    // The state of one battery field; the first word found decides.
    static BatteryState FieldBatteryState(const std::string& field);
    // The battery's state from a whole "[BATSTAT]" reply.
    static BatteryState BatteryStateOf(const std::string& reply, int field);
    // Field 0 "ROVER": the mode is field 1; a field 0 that contains "BASE": a base whose mode is
    // the field without that word; anything else names no mode and passes field 0 as it is.
    static RtkMode ReadRtkMode(const std::string& reply);
    static std::string RadioModeText(uint8_t rtkMode);
    // " " for a type with no name.
    static std::string CorrectionFormatText(uint8_t type);
};
