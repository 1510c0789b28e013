#pragma once
// The receiver's "[PRODUCTINFO]" answer as the multi-image loader reads it: product name and
// serial text as every reader splits them (ReadProductInfoReply), product type and serial number. A reply
// without a serial number, or with one that is not a decimal number, leaves the serial unknown.

#include <string>

struct UnifileProductInfo {
    std::string name;
    std::string serialText;  // the reply's second piece as it stands
    int productType = 0;     // 0 unknown, 1 KALDERON, 2 VERIDON or 7510, 3 BRASKET or 7410
    bool serialKnown = false;
    int serialNumber = -1;

    // text is the reply after "[PRODUCTINFO]".
    static UnifileProductInfo Parse(const std::string& text);

    // The log line of the answer.
    std::string LogLine() const;
};
