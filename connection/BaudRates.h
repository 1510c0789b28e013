#pragma once
// The baud rates the connection dialog offers, shared with the loaders.

#include <array>

inline constexpr std::array<int, 8> g_baudRates = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
// 57600: the default selection and where the baud search starts.
inline constexpr int kDefaultBaudIndex = 6;

// The index of baud in g_baudRates; -1 when it is not one of them.
int BaudIndexOf(int baud);
// True for an index into g_baudRates.
bool IsBaudIndex(int index);
// The rate the baud search tries after index, wrapping after the last.
int NextSearchBaudIndex(int index);
