#pragma once
// Titles of the boot loader's refusal codes (0-10 and 100).

#include <cstdint>

// The title of a refusal code, or nullptr for a code that is not reported.
const char* BootLoaderErrorTitle(uint32_t code);
