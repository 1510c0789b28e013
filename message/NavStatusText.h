#pragma once

#include <cstdint>
#include <string>

// "Nav OK: " followed by the label of the differential mode and then the label of the solution mode.
std::string FormatNavModeText(uint8_t solutionMode, uint8_t dgpsMode);

// "Solution not available: " followed by the reason for status 2 to 10; other statuses give the prefix alone.
std::string FormatNoSolutionText(uint8_t status);

// Label of a packed navigation-mode byte: high nibble the solution category, low nibble the correction
// source or correction format.
std::string FormatNavSolutionText(uint8_t packedNavMode);
