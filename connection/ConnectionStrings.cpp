#include "connection/ConnectionStrings.h"

#include <cctype>

#include "connection/BaudRates.h"

namespace {

bool IsPortNumber(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    long value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        value = value * 10 + (c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace

std::optional<char> ParityLetter(const std::string& parityText) {
    if (parityText.empty()) return std::nullopt;
    const char letter = char(std::toupper(static_cast<unsigned char>(parityText[0])));
    if (letter != 'N' && letter != 'E' && letter != 'O') return std::nullopt;
    return letter;
}

std::optional<std::string> SerialConfigString(const SerialPortChoice& choice, int baudIndex,
                                              const std::string& separator) {
    if (!IsBaudIndex(baudIndex) || choice.portName.empty()) return std::nullopt;
    if (choice.portName.find('*') != std::string::npos) return std::nullopt;
    const std::optional<char> parity = ParityLetter(choice.parityText);
    if (!parity) return std::nullopt;
    std::string port = choice.portName;
    for (char& c : port) {
        if (c == ',') c = '*';
    }
    return port + separator + std::to_string(g_baudRates[baudIndex]) + separator + std::string(1, *parity) +
           separator + "ZEPH" + separator + (choice.useDtr ? "1" : "0") + separator +
           (choice.useRts ? "1" : "0");
}

std::optional<std::string> EthernetConfigString(const NetworkChoice& choice) {
    if (choice.host.empty()) return std::nullopt;
    for (char c : choice.host) {
        if (c == ',' || c == '*' || std::isspace(static_cast<unsigned char>(c))) return std::nullopt;
    }
    if (!IsPortNumber(choice.portText)) return std::nullopt;
    return choice.host + "," + choice.portText + "," + (choice.udp ? "2" : "1");
}
