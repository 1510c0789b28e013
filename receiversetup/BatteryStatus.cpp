/*
 * Turns the receiver model's battery record into what the battery views show, and builds the
 * request that asks for it. BatteryStatusOf copies the power source, its sentence and the source
 * voltage, then reads each of the two batteries through ReadBattery. ReadBattery judges the state
 * word with JudgeBattery and places the temperature on the bar with TemperatureBarPosition.
 * ParseBatteryThresholds reads the alarm-level reply on its own, and BatteryStatusRequest writes
 * both requests in one string.
 */
#include "receiversetup/BatteryStatus.h"

#include <algorithm>
#include <cmath>

#include "receiversetup/OutputRequest.h"
#include "receiversetup/ZephCommandLine.h"
#include "message/TextHelpers.h"
#include "model/ReplyLine.h"

namespace {

// The bar's ends: -45 maps to position 0 and 75 to 120, the full kTemperatureBarRange.
constexpr int kLowestTemperature = -45;
constexpr int kHighestTemperature = 75;

BatteryReading ReadBattery(const BatteryFields& fields) {
    BatteryReading reading;
    reading.voltage = fields.voltage;
    reading.temperature = fields.temperature;
    reading.verdict = JudgeBattery(fields.stateWord);
    reading.barPosition = TemperatureBarPosition(reading.temperature);
    return reading;
}

}  // namespace

BatteryVerdict JudgeBattery(const std::string& stateWord) {
    static const struct {
        const char* word;
        BatteryState state;
        const char* sentence;
    } kVerdicts[] = {
        {"NONE", BatteryState::NotInstalled, " - less than 0.9V: no battery installed"},
        {"LOW", BatteryState::RunningDown, " - under voltage threshold; replace battery soon"},
        {"SWITCHED", BatteryState::Replace, " - already switched out; replace battery now"},
        {"GOOD", BatteryState::Good, " - above threshold; battery is operating properly"},
    };
    // The table's order settles words that hold more than one entry: NONE is tried first, so a
    // word holding both NONE and GOOD counts as not installed.
    for (const auto& verdict : kVerdicts) {
        if (stateWord.find(verdict.word) != std::string::npos) return {verdict.state, verdict.sentence};
    }
    return {BatteryState::NotInstalled, ""};
}

int TemperatureBarPosition(const std::string& temperatureText) {
    // "NAN" and "INF" are no decimal numbers: they count as 0 like any other such text.
    const double value = StringToDoubleInRange(temperatureText).value_or(0.0);
    // Worked cases: "23.9" cuts to 23 and gives 68; "-50" is held to -45 and gives 0; "-0.5" cuts
    // to zero and gives 45.
    const double held =
        std::clamp(std::trunc(value), double(kLowestTemperature), double(kHighestTemperature));
    return int(held) - kLowestTemperature;
}

std::optional<std::string> PowerSourceSentence(const std::string& source) {
    if (source == "EXT") return "Power Source : Using External Power";
    if (source == "BAT1") return "Power Source : Using Battery 1";
    if (source == "BAT2") return "Power Source : Using Battery 2";
    return std::nullopt;
}

BatteryStatusReply BatteryStatusOf(const ReceiverBattery& battery) {
    BatteryStatusReply reply;
    reply.powerSource = battery.powerSource;
    reply.powerSourceSentence = PowerSourceSentence(reply.powerSource);
    reply.sourceVoltage = battery.sourceVoltage;
    reply.battery1 = ReadBattery(battery.batteries[0]);
    reply.battery2 = ReadBattery(battery.batteries[1]);
    reply.line = battery.line;
    return reply;
}

// Field 0 is left out; fields 1, 2 and 3 fill the low, normal and high thresholds in the struct's
// order.
BatteryThresholdsReply ParseBatteryThresholds(const std::string& text) {
    return {GetReplyField(text, 1, true), GetReplyField(text, 2, true), GetReplyField(text, 3, true),
            WithoutLineEnd(text)};
}

// The one-time BATSTAT output request comes first and the PWALARMLVL query follows in the same
// string, so one write asks for both replies.
std::string BatteryStatusRequest() {
    return OutputRequest("BATSTAT", TRIGGER_ONCE) + ZephCommandLine("PWALARMLVL");
}
