#pragma once
// A copy of a built frame whose CRC digits no longer match its bytes, so a reader skips it.

#include <string>

std::string WithWrongCrc(std::string frame);
