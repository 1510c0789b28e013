#include "connection/ListEntryMatch.h"

#include <strings.h>

int FindSavedEntry(const std::vector<std::string>& entries, const std::string& saved) {
    if (saved.empty()) return -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == saved) return int(i);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (strncasecmp(entries[i].c_str(), saved.c_str(), saved.size()) == 0) return int(i);
    }
    return -1;
}
