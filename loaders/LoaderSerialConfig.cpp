#include "loaders/LoaderSerialConfig.h"

#include <cctype>

#include "message/TextHelpers.h"

std::string LoaderSerialConfig(const std::string& portName, int baud, char parityLetter) {
    return FormatString("%s,%d,%c,ZEPH,0,0", portName.c_str(), baud,
                        char(std::toupper(static_cast<unsigned char>(parityLetter))));
}
