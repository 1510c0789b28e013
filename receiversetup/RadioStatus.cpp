/*
 * Turns one "[RADIOSTAT]" reply into a RadioStatus. An off or no-response reply is recognised from
 * its first field and copied whole into the status text. Any other reply has its units cut and is
 * split into nine fields, which are written out as labelled text. The channel width and protocol
 * are also turned into enums when the reply carries them.
 */
#include "receiversetup/RadioStatus.h"

#include "receiversetup/ZephReplyLine.h"
#include "message/TextHelpers.h"

namespace {

// Removes only the first match, so a unit that appears twice must be listed twice.
void EraseFirst(std::string& text, const std::string& unit) {
    const size_t at = text.find(unit);
    if (at != std::string::npos) text.erase(at, unit.size());
}

// Only the exact texts "0" to "3" name a protocol, and the index is used as the RadioProtocol
// value. Anything else, "10" included, sets kNone and gives "Unknown".
const char* ProtocolName(const std::string& field, RadioProtocol* protocol) {
    static const char* const kNames[] = {"Satel 3AS", "Pacific Crest 4-FSK", "Pacific Crest GMSK",
                                         "TRIMTALK GMSK"};
    for (int i = 0; i < 4; ++i) {
        if (field == std::string(1, char('0' + i))) {
            *protocol = RadioProtocol(i);
            return kNames[i];
        }
    }
    *protocol = RadioProtocol::kNone;
    return "Unknown";
}

}  // namespace

std::string AppendStatusText(const std::string& previous, const std::string& addition) {
    return previous.empty() ? addition : previous + "\r\n" + addition;
}

RadioStatus ParseRadioStatus(const std::string& line) {
    RadioStatus status;
    const std::string first = NormalizeReplyText(GetReplyField(line, 0, true));
    if (first == "RADIOOFF") {
        status.kind = RadioStatus::Kind::kOff;
        status.text = "The radio is off.\r\nThe receiver reports the following:\r\n" + line;
        return status;
    }
    if (first == "NORESPONSEFROMRADIO") {
        status.kind = RadioStatus::Kind::kNoResponse;
        status.text = "The radio does not respond.\r\nThe receiver reports the following:\r\n" + line;
        return status;
    }

    std::string work = NormalizeReplyText(line);
    // "DBM" is listed twice because the field strength and the threshold both carry it, and each
    // pass cuts one.
    for (const char* unit : {"DBM", "MHZ", "MW", "DBM", "KHZ"}) EraseFirst(work, unit);
    for (size_t i = 0; i < status.fields.size(); ++i) status.fields[i] = GetReplyField(work, int(i), true);
    const auto& f = status.fields;

    status.text = line + "Receive Field Strength: " + f[0] + " dBm, Transmit frequency: " + f[1] +
                  " MHz\r\nTransmit power: " + f[2] + " mW, RX Threshold: " + f[3] +
                  " dBm, Network ID: " + f[4] + "\r\nSoftware Version Number: " + f[5] +
                  ", Serial Number: " + f[6];
    if (f[7].empty()) return status;  // no width: the protocol is left out too

    status.text += "\r\nChannel Width: " + f[7] + " kHz";
    // Only these exact texts set a width. Any other value, such as "25", still appears in the text
    // but leaves the width at kNone.
    if (f[7] == "12.5") status.width = RadioChannelWidth::k12_5kHz;
    if (f[7] == "25.0") status.width = RadioChannelWidth::k25kHz;
    if (!f[8].empty())
        status.text += std::string(", Protocol option is ") + ProtocolName(f[8], &status.protocol);
    return status;
}
