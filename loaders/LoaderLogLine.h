#pragma once
// A loader's log line: the local time in front ("HH:MM:SS" and afterTime), CR LF after.

#include <string>

#include "platform/LocalClock.h"

std::string LoaderLogLine(const LocalClock& clock, const std::string& text, const char* afterTime = ": ");
