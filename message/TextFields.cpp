#include "message/TextFields.h"

std::vector<std::string> SplitFields(const std::string& text, const char* separators, EmptyFields empty) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(separators, start);
        if (end == std::string::npos) end = text.size();
        if (empty == EmptyFields::kKeep || end > start) fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}
