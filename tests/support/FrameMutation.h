#pragma once
// Damaged copies of a built frame.

#include <cstddef>
#include <functional>
#include <string>

// For checking that a decoder stays inside the bytes it is given: every truncation, and every
// byte set to 0x00 and to 0xFF in turn. Each copy lives in a heap block of exactly its size, so
// the sanitizer build catches a read past its end.
void ForEachDamagedFrame(const std::string& frame,
                         const std::function<void(const char* damaged, int length)>& use);

// The frame with its CRC digits no longer matching its bytes (still hex digits), so a reader
// skips it.
std::string WithWrongCrc(std::string frame);
