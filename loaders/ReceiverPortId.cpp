#include "loaders/ReceiverPortId.h"

#include <map>

uint8_t ReceiverPortIdFromWord(const std::string& word, PortWordTable table) {
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '6') return uint8_t(word[0] - '0');
    static const std::map<std::string, uint8_t> kFirmware = {{"USB1", 7}, {"BT", 8}, {"ETH1", 9}};
    static const std::map<std::string, uint8_t> kWeb = {{"USB1", 7},  {"USB2", 7}, {"BT", 8},
                                                        {"BT1", 8},   {"ETH1", 9}, {"ETH2", 10},
                                                        {"ETH3", 11}, {"ETH4", 12}};
    const auto& words = table == PortWordTable::kFirmware ? kFirmware : kWeb;
    const auto found = words.find(word);
    return found == words.end() ? 2 : found->second;
}

std::string FirstReplyWord(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const size_t end = text.find_first_of(" \t\r\n", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

bool IsNavigationBoardPort(uint8_t portId) {
    return portId == 1 || portId == 3 || portId == 5 || portId == 6;
}

bool IsIoBoardPort(uint8_t portId) { return portId == 2 || portId == 4; }

bool FirmwareBaudSelectable(const std::string& target, uint8_t portId) {
    if (target == "RED5") return true;
    if (target == "GNSS") return IsNavigationBoardPort(portId);
    if (target == "PIO") return IsIoBoardPort(portId);
    return false;
}
