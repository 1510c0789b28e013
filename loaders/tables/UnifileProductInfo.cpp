#include "loaders/tables/UnifileProductInfo.h"

#include <cstdlib>

#include "message/IdentityReplies.h"

UnifileProductInfo UnifileProductInfo::Parse(const std::string& text) {
    UnifileProductInfo info;
    const ProductInfoReply reply = ReadProductInfoReply(text);
    info.name = reply.product;
    info.serialText = reply.serial;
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
