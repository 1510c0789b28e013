#pragma once
// Finding a saved choice again in a rebuilt list (ports, baud rates, parities).

#include <string>
#include <vector>

// The index of the entry equal to saved; when none is, of the first entry that begins with
// saved, ignoring case; -1 when neither exists or saved is empty. The exact match comes first
// so that a saved "/dev/ttyUSB1" is not restored as "/dev/ttyUSB10".
int FindSavedEntry(const std::vector<std::string>& entries, const std::string& saved);
