#include "tests/logtools/dump/WrongCrcFrame.h"

#include <stdexcept>

std::string WithWrongCrc(std::string frame) {
    // The last CRC digit sits ahead of the closing CR LF.
    if (frame.size() < 3) throw std::invalid_argument("not a frame");
    char& digit = frame[frame.size() - 3];
    digit = digit == '0' ? '1' : '0';
    return frame;
}
