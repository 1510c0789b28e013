#include "views/DashboardReplies.h"

#include "message/TextHelpers.h"

BatteryState DashboardReplies::FieldBatteryState(const std::string& field) {
    if (field.find("LOW") != std::string::npos) return BatteryState::RunningDown;
    if (field.find("SWITCHED") != std::string::npos) return BatteryState::Replace;
    if (field.find("GOOD") != std::string::npos) return BatteryState::Good;
    return BatteryState::NotInstalled;
}

BatteryState DashboardReplies::BatteryStateOf(const ReceiverBattery& reply, int battery) {
    return FieldBatteryState(reply.batteries.at(size_t(battery)).stateWord);
}

DashboardReplies::RtkMode DashboardReplies::ReadRtkMode(const std::string& reply) {
    static const std::string kBase = "BASE";
    RtkMode mode;
    const std::string first = GetReplyField(reply, 0, true);
    if (first == "ROVER") {
        mode.namesMode = true;
        mode.text = GetReplyField(reply, 1, true);
    } else if (const size_t base = first.find(kBase); base != std::string::npos) {
        // The mode is what the field holds besides "BASE": "BASEFIXED" and "FIXEDBASE" are both
        // a FIXED base, wherever the word stands.
        mode.namesMode = true;
        mode.isBase = true;
        mode.text = first.substr(0, base) + first.substr(base + kBase.size());
    } else {
        mode.text = first;
    }
    return mode;
}

std::string DashboardReplies::RadioModeText(uint8_t rtkMode) {
    switch (rtkMode) {
        case 1:
            return "Linear/Corner";
        case 2:
        case 3:
            return "Repeater";
        case 4:
        case 5:
            return "GPS Reference";
        default:
            return "Unknown";
    }
}

std::string DashboardReplies::CorrectionFormatText(uint8_t type) {
    switch (type) {
        case 0x10:
            return "QZT5B";
        case 0x40:
            return "RTCM";
        case 0x50:
            return "QZT5E";
        case 0x60:
            return "CMR";
        case 0x70:
            return "RTCM3.0";
        case 0x90:
            return "QZT5C";
        case 0xB0:
            return "QZT5D";
        default:
            return " ";
    }
}
