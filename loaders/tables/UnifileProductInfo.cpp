#include "loaders/tables/UnifileProductInfo.h"

#include <algorithm>
#include <cstdlib>

UnifileProductInfo UnifileProductInfo::Parse(const std::string& text) {
    UnifileProductInfo info;
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return info;
    const std::string word = text.substr(start, std::min<size_t>(text.find(' ', start) - start, 255));
    std::string pieces[2];
    int piece = 0;
    for (size_t i = 0; i < word.size() && piece < 2;) {
        const size_t end = word.find_first_of(",\r\n ", i);
        const std::string part = word.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (!part.empty()) pieces[piece++] = part;
        if (end == std::string::npos) break;
        i = end + 1;
    }
    info.name = pieces[0];
    info.serialText = pieces[1];
    if (info.name.find("VERIDON") != std::string::npos || info.name.find("7510") != std::string::npos)
        info.productType = 2;
    else if (info.name.find("BRASKET") != std::string::npos || info.name.find("7410") != std::string::npos)
        info.productType = 3;
    else if (info.name.find("KALDERON") != std::string::npos)
        info.productType = 1;
    const std::string& serial = info.serialText;
    if (!serial.empty() && serial.size() <= 9 &&
        serial.find_first_not_of("0123456789") == std::string::npos) {
        info.serialKnown = true;
        info.serialNumber = std::atoi(serial.c_str());
    }
    return info;
}

std::string UnifileProductInfo::LogLine() const {
    return "Received : [PRODUCTINFO] " + name + ", " + serialText;
}
