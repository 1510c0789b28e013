#pragma once
// How the simulated receiver cuts bytes into units: a binary frame ("[NAME]" with a name ending
// in B, length field, body and trailer; the trailer may also be a bare CR LF), otherwise a line
// up to CR LF.

#include <cstddef>
#include <string_view>

// Length of the complete unit at the front of bytes, 0 while it is not complete.
size_t CompleteUnitLength(std::string_view bytes);

// True when a unit of this length at the front of bytes is a binary frame.
bool IsBinaryFrameUnit(std::string_view unit);
