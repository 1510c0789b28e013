/*
 * Registers handlers for navigation modes, power supply, radio and position. One Settings object
 * on the heap is shared by the handlers that keep state, so an accepted "[RADIO]" changes what the
 * RADIOSTAT output reports and a "[PRDGPSMODE]" query sees earlier sets. The power and position
 * replies are fixed lines.
 */
#include "tests/sim/SimPowerRadioCommands.h"

#include <map>
#include <memory>
#include <vector>

#include "message/TextFields.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

constexpr const char* kBatteryLine = "[BATSTAT]EXT,0,12.1,7.9,30,GOOD,8.0,-5,LOW\r\n";
constexpr const char* kAlarmLevelLine = "[PWALARMLVL]0,7.1,7.2,7.3\r\n";

struct Settings {
    // The only sources "[PRDGPSMODE]" knows: a set naming any other is refused, and a query lists
    // these in name order.
    std::map<std::string, std::string> modes = {{"HRQJV", "OFF"}, {"RTCM1", "ON"}, {"WAASEGNOS", "OFF"}};
    // Empty until a valid "[RADIO]" command, so the status starts as radio off.
    std::vector<std::string> radio;  // the fields of the last "[RADIO]" command
};

std::string RadioStatusLine(const Settings& settings) {
    const std::vector<std::string>& f = settings.radio;
    // Off when no seven fields were stored or the first is not ON; an accepted "[RADIO]OFF,..." is
    // stored yet reported as off.
    if (f.size() < 7 || f[0] != "ON") return "[RADIOSTAT]Radio off\r\n";
    // Fields 1 to 6 go into the line in order, each with a fixed unit, around a fixed signal
    // level, version and serial number.
    return "[RADIOSTAT]-95dBm," + f[1] + "MHz," + f[2] + "mW," + f[3] + "dBm," + f[4] + ",V1.0,SN123," +
           f[5] + "kHz," + f[6] + "\r\n";
}

}  // namespace

void AddPowerRadioCommands(SimulatedReceiverProtocol& protocol) {
    auto settings = std::make_shared<Settings>();

    protocol.Handle("PRDGPSMODE", [settings](SimReceiverState&, const SimCommand& command) -> std::string {
        if (command.arguments.empty()) {
            std::string lines;
            for (const auto& [source, state] : settings->modes)
                lines += "[PRDGPSMODE]" + source + "," + state + "\r\n";
            return lines;
        }
        const std::vector<std::string> fields = SplitFields(command.arguments);
        const auto row = settings->modes.find(TrimBlanks(fields[0]));
        // A wrong field count or an unknown source is refused, and the stored mode stays as it
        // was.
        if (fields.size() != 2 || row == settings->modes.end()) return "[??]PRDGPSMODE\r\n";
        // Any value other than ON is stored as OFF, so "RTCM1,YES" switches that source off.
        row->second = TrimBlanks(fields[1]) == "ON" ? "ON" : "OFF";
        return "[OK]PRDGPSMODE\r\n";
    });

    protocol.Handle("BATSTAT",
                    [](SimReceiverState&, const SimCommand&) { return std::string(kBatteryLine); });
    // Also registered as a text output, with the same line as the command's reply.
    protocol.AddTextOutput("BATSTAT", [] { return std::string(kBatteryLine); });
    protocol.Handle("PWALARMLVL",
                    [](SimReceiverState&, const SimCommand&) { return std::string(kAlarmLevelLine); });

    protocol.Handle("RADIO", [settings](SimReceiverState&, const SimCommand& command) -> std::string {
        const std::vector<std::string> fields = SplitFields(command.arguments);
        // Exactly seven fields with ON or OFF first; a refused command keeps the earlier radio
        // settings.
        if (fields.size() != 7 || (fields[0] != "ON" && fields[0] != "OFF")) return "[??]RADIO\r\n";
        settings->radio = fields;
        return "[OK]RADIO\r\n";
    });
    // Reads the shared settings on each call, so the line follows the latest accepted "[RADIO]".
    protocol.AddTextOutput("RADIOSTAT", [settings] { return RadioStatusLine(*settings); });

    // Answers the same fixed position whatever the arguments, and stores none.
    protocol.Handle("SETPOSITION", [](SimReceiverState&, const SimCommand&) {
        return std::string("[SETPOSITION]-33, 30, 0.0, 151, 15, 0.0, 42.5\r\n");
    });
}
