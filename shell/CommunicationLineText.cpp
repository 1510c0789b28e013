#include "shell/CommunicationLineText.h"

#include "flexio/FlexIOTypes.h"
#include "model/ReceiverUpdate.h"
#include "widgets/DecimalText.h"
#include "widgets/PacketText.h"

namespace {

std::string ToUpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

// From the first '[' through the first ']'; from the start when there is no '['; empty when
// there is no ']' or the '[' comes after it.
std::string BracketedKeyword(const std::string& text) {
    const size_t close = text.find(']');
    if (close == std::string::npos) return {};
    const size_t open = text.find('[');
    if (open == std::string::npos) return text.substr(0, close + 1);
    if (open > close) return {};
    return text.substr(open, close - open + 1);
}

}  // namespace

std::optional<std::string> CommunicationLineText::ReceivedText(const ReceiverUpdate& packet) {
    switch (packet.type) {
        case PACKET_ZEPH:
            return std::string(packet.name);
        case PACKET_NMEA: {
            const std::string text = PacketText::FromBytes(packet.data, size_t(packet.length));
            const size_t comma = text.find(',');
            if (comma == std::string::npos || comma == 0) return std::nullopt;
            return text.substr(0, comma);
        }
        default:
            return std::string("DATA");
    }
}

std::string CommunicationLineText::SentText(const char* bytes, size_t count) {
    const std::string text = PacketText::FromBytes(bytes, count);
    const std::string keyword = ToUpperAscii(BracketedKeyword(text));
    return keyword.size() < 3 ? text : keyword;
}

std::string CommunicationLineText::Line(const std::string& text, int16_t byteCount, const TimeOfDay& time) {
    std::string line = text;
    if (byteCount != kNoByteCount) {
        line += ", ";
        AppendDecimal(line, byteCount, 2);
        line += " bytes";
    }
    line += " - ";
    AppendDecimal(line, time.hour, 2, '0');
    line += ':';
    AppendDecimal(line, time.minute, 2, '0');
    line += ':';
    AppendDecimal(line, time.second, 2, '0');
    return line;
}
