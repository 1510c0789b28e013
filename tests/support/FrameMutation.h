#pragma once
// Damaged copies of a fixture frame, for checking that a decoder stays inside the bytes it is
// given: every truncation, and every byte set to 0x00 and to 0xFF in turn.

#include <functional>
#include <string>

void ForEachDamagedFrame(const std::string& frame, const std::function<void(const std::string& damaged)>& use);
