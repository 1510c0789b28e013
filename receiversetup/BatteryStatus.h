#pragma once
// What the battery dialog and the main window's battery panes show from the "[BATSTAT]" and
// "[PWALARMLVL]" replies.

#include <optional>
#include <string>

#include "message/BatteryState.h"
#include "model/ReceiverBattery.h"

// The verdict on one battery: the state the main frame's battery pane takes (a word not
// recognised counts as not installed) and the sentence of the dialog's field.
struct BatteryVerdict {
    BatteryState state = BatteryState::NotInstalled;
    std::string sentence;
};

// The receiver's state word searched for NONE, LOW, SWITCHED and GOOD in that order (case
// matters, anywhere in the word): "LOWGOOD" is low.
BatteryVerdict JudgeBattery(const std::string& stateWord);

// The temperature bar of a battery: range 0 to 120, position the temperature + 45, where the
// temperature text is read as a decimal number (0 when it is none, "NAN" and "INF" included), cut
// toward zero and held to -45..75.
inline constexpr int kTemperatureBarRange = 120;
int TemperatureBarPosition(const std::string& temperatureText);

// The power-source sentence for field 0 ("EXT", "BAT1", "BAT2", exact); none for anything else,
// which leaves the sentence shown as it was.
std::optional<std::string> PowerSourceSentence(const std::string& source);

struct BatteryReading {
    std::string voltage;
    std::string temperature;
    BatteryVerdict verdict;
    int barPosition = 0;
};

// What the dialog shows of the receiver state's last "[BATSTAT]" reply.
struct BatteryStatusReply {
    std::string powerSource;
    std::optional<std::string> powerSourceSentence;
    std::string sourceVoltage;
    BatteryReading battery1;
    BatteryReading battery2;
    std::string line;  // the reply without its CR and LF
};
BatteryStatusReply BatteryStatusOf(const ReceiverBattery& battery);

// A "[PWALARMLVL]" reply: the thresholds of fields 1 to 3 and the line without CR and LF.
struct BatteryThresholdsReply {
    std::string lowTemperature;
    std::string normalTemperature;
    std::string highTemperature;
    std::string line;
};
BatteryThresholdsReply ParseBatteryThresholds(const std::string& text);

// The request of the dialog's button: two commands in one write.
std::string BatteryStatusRequest();
