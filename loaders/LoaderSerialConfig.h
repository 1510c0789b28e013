#pragma once
// The serial configuration string the loaders open or re-open the receiver port with:
// port, speed, parity letter (upper-cased), "ZEPH", 0, 0.

#include <string>

std::string LoaderSerialConfig(const std::string& portName, int baud, char parityLetter);
