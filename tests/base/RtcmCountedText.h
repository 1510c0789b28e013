#pragma once
// A 1033 text field read back: its 8-bit count, then that many characters.

#include <string>

#include "message/Rtcm3BitReader.h"

std::string ReadCountedText(Rtcm3BitReader& in);
