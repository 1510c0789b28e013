#include "views/RawDataFilter.h"

#include <algorithm>
#include <cctype>

#include "flexio/FlexIOTypes.h"

std::string RawDataFilter::Normalise(const std::string& typed) {
    std::string filter;
    for (char c : typed)
        if (c != ' ') filter += char(std::toupper(static_cast<unsigned char>(c)));
    return filter;
}

std::string RawDataFilter::Bracketed(const std::string& typed) {
    std::string filter = Normalise(typed);
    if (filter.empty()) return filter;
    if (filter.front() != '[') filter.insert(filter.begin(), '[');
    if (filter.back() != ']') filter += ']';
    return filter;
}

bool RawDataFilter::Admit(const std::string& typed, int type, const std::string& name, const char* data,
                          size_t length) {
    if (type == PACKET_NMEA) {
        const std::string sentence(data, length);
        std::string filter = Normalise(typed);
        if (filter.size() > 2 && filter[2] == '?') {
            // Without a third character in the sentence the wildcard matches nothing.
            if (sentence.size() < 3) return false;
            std::replace(filter.begin(), filter.end(), '?', sentence[2]);
        }
        if (sentence.find(filter) == std::string::npos) return false;
        Remember(typed);
        return true;
    }
    const std::string filter = Bracketed(typed);
    if (filter.empty() || filter != name) return false;
    Remember(filter);
    return true;
}

void RawDataFilter::Remember(const std::string& text) {
    if (text.empty()) return;
    const auto at = std::lower_bound(remembered_.begin(), remembered_.end(), text);
    if (at == remembered_.end() || *at != text) remembered_.insert(at, text);
}
