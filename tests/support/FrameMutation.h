#pragma once
// Damaged copies of a fixture frame, for checking that a decoder stays inside the bytes it is
// given: every truncation, and every byte set to 0x00 and to 0xFF in turn. Each copy lives in a
// heap block of exactly its size, so the sanitizer build catches a read past its end.

#include <cstddef>
#include <functional>
#include <string>

void ForEachDamagedFrame(const std::string& frame,
                         const std::function<void(const char* damaged, int length)>& use);
