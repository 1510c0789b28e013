#pragma once
// Texts for the error codes a boot loader returns in the address field of a negative answer.

#include <array>
#include <cstdint>
#include <string>

extern const std::array<const char*, 11> g_bootLoaderErrorTexts;

// The table's text for 0-10, the unexpected-command text for 100, the undefined-ID text otherwise.
std::string BootLoaderErrorText(uint32_t code);
