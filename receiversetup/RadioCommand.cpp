/*
 * Builds the RADIO command line from the dialog's settings after running the same field checks the
 * dialog uses, and builds the one-time RADIOSTAT output request.
 */
#include "receiversetup/RadioCommand.h"

#include "receiversetup/OutputRequest.h"
#include "receiversetup/ZephCommandLine.h"
#include "message/TextHelpers.h"

namespace {

const char* WidthField(RadioChannelWidth width) {
    switch (width) {
        case RadioChannelWidth::k12_5kHz:
            return "12.5";
        case RadioChannelWidth::k25kHz:
            return "25.0";
        case RadioChannelWidth::kNone:
            break;
    }
    return "";
}

bool IsPowerEntry(const std::string& power) {
    // The power list's entries, or empty for no selection; any other text stops the command.
    return power.empty() || power == "100" || power == "200" || power == "500" || power == "1000";
}

}  // namespace

std::string RadioCommand(const RadioSettings& settings) {
    // An empty frequency, threshold or id passes its check, which leaves that field empty between
    // its commas.
    if (!CheckRadioFrequency(settings.frequency).valid || !CheckRadioThreshold(settings.threshold).valid ||
        !CheckRadioNetworkId(settings.networkId, settings.protocol).valid || !IsPowerEntry(settings.power)) {
        return "";
    }
    std::string arguments = settings.on ? "ON" : "OFF";
    arguments += "," + RadioFrequencyText(settings.frequency).value_or("");
    arguments += "," + settings.power;
    arguments += ",";
    // The threshold is written from its parsed number, so "-110" goes out as -110.000000.
    if (!settings.threshold.empty()) arguments += FormatString("%f", ParseRadioDouble(settings.threshold));
    arguments += ",";
    if (!settings.networkId.empty()) arguments += FormatString("%d", ParseRadioInt(settings.networkId));
    arguments += ",";
    arguments += WidthField(settings.width);
    arguments += ",";
    // The protocol field carries the enum's numeric value.
    if (settings.protocol != RadioProtocol::kNone) arguments += FormatString("%d", int(settings.protocol));
    return ZephCommandLine("RADIO", arguments);
}

std::string RadioStatusRequest() { return OutputRequest("RADIOSTAT", TRIGGER_ONCE); }
