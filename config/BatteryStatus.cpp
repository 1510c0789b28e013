#include "config/BatteryStatus.h"

#include <algorithm>
#include <cmath>

#include "config/OutputRequest.h"
#include "config/ZephCommandLine.h"
#include "message/TextHelpers.h"

namespace {

constexpr int kLowestTemperature = -45;
constexpr int kHighestTemperature = 75;

std::string WithoutCrLf(const std::string& text) {
    std::string line;
    for (char c : text) {
        if (c != '\r' && c != '\n') line += c;
    }
    return line;
}

BatteryReading ReadBattery(const std::string& text, int firstField) {
    BatteryReading reading;
    reading.voltage = GetReplyField(text, firstField, true);
    reading.temperature = GetReplyField(text, firstField + 1, true);
    reading.verdict = JudgeBattery(GetReplyField(text, firstField + 2, true));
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
    for (const auto& verdict : kVerdicts) {
        if (stateWord.find(verdict.word) != std::string::npos) return {verdict.state, verdict.sentence};
    }
    return {BatteryState::NotInstalled, ""};
}

int TemperatureBarPosition(const std::string& temperatureText) {
    // "NAN" and "INF" are no decimal numbers: they count as 0 like any other such text.
    const double value = StringToDoubleInRange(temperatureText).value_or(0.0);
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

BatteryStatusReply ParseBatteryStatus(const std::string& text) {
    BatteryStatusReply reply;
    reply.powerSource = GetReplyField(text, 0, true);
    reply.powerSourceSentence = PowerSourceSentence(reply.powerSource);
    reply.sourceVoltage = GetReplyField(text, 2, true);
    reply.battery1 = ReadBattery(text, 3);
    reply.battery2 = ReadBattery(text, 6);
    reply.line = WithoutCrLf(text);
    return reply;
}

BatteryThresholdsReply ParseBatteryThresholds(const std::string& text) {
    return {GetReplyField(text, 1, true), GetReplyField(text, 2, true), GetReplyField(text, 3, true),
            WithoutCrLf(text)};
}

std::string BatteryStatusRequest() {
    return OutputRequest("BATSTAT", TRIGGER_ONCE) + ZephCommandLine("PWALARMLVL");
}
