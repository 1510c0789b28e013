/*
 * Registers one handler per kSettings keyword; each value lives in the receiver state, which the
 * handler reads and writes on every call.
 */
#include "tests/sim/SimQueryCommands.h"

#include "tests/sim/SimulatedReceiverProtocol.h"

void AddQueryCommands(SimulatedReceiverProtocol& protocol, SimReceiverState& receiver) {
    static const struct {
        const char* keyword;
        const char* value;
    } kSettings[] = {
        {"DYNAMICS", "8"},        {"NAVELEVMASK", "10"}, {"TRACKELEVMASK", "5"}, {"DATUM", "WGS84"},
        {"MULTIPATH", "ON"},      {"GGAMODE", "NORMAL"}, {"PDOPLIMIT", "40"},    {"L1FALLBACK", "ON"},
        {"RTKFIXMODE", "NORMAL"}, {"BUZZER", "ON"},
        {"RTKMODE", "ROVER,FIXED"},
        {"PROCESSRATE", "5,10"},  {"ANTENNAHEIGHT", "ON,1520,85,120"}, {"HELIORAYMODE", "GNSS"},
        {"RTKTIMEOUT", "30"},     {"PRDGPSTIMEOUT", "HRQJV,120"},
    };
    // Each keyword's first value is stored as its handler is registered, so a query answers at
    // once.
    for (const auto& setting : kSettings) {
        const std::string name = setting.keyword;
        receiver.SetSetting(name, setting.value);
        // The keyword is captured as a string by value, one per handler.
        protocol.Handle(name, [name](SimReceiverState& rx, const SimCommand& command) {
            // No arguments is a query; any arguments, taken as given and unchecked, replace the
            // value and are acknowledged, so "ROVER,FIXED" is stored and reported as one string.
            if (command.arguments.empty()) return "[" + name + "]" + rx.Setting(name) + "\r\n";
            rx.SetSetting(name, command.arguments);
            return "[OK]" + name + "\r\n";
        });
    }
}
