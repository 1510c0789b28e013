/*
 * Pulls raw JSON values out of text by scanning, not parsing. JsonValues finds each occurrence of
 * the key written as "key": with no space before the value, and cuts the value with ValueEnd.
 * JsonValue takes the first of these. JsonElements walks an array's elements with the same
 * ValueEnd, stepping over one comma each time.
 */
#include "tests/webapi/JsonTokens.h"

namespace {

// The end of the value starting at start: a string, a nested object or array, or a literal.
size_t ValueEnd(const std::string& json, size_t start) {
    // A start at or past the end gives an empty value.
    if (start >= json.size()) return start;
    if (json[start] == '"') {
        size_t at = start + 1;
        while (at < json.size() && json[at] != '"') at += json[at] == '\\' ? 2 : 1;
        return at + 1;
    }
    if (json[start] == '{' || json[start] == '[') {
        // Braces and brackets share one depth, and those inside strings are ignored. An unclosed
        // value runs to the end of the text.
        int depth = 0;
        bool inString = false;
        for (size_t at = start; at < json.size(); ++at) {
            const char c = json[at];
            if (inString) {
                if (c == '\\') ++at;
                else if (c == '"') inString = false;
                continue;
            }
            if (c == '"') inString = true;
            else if (c == '{' || c == '[') ++depth;
            else if ((c == '}' || c == ']') && --depth == 0) return at + 1;
        }
        return json.size();
    }
    size_t at = start;
    while (at < json.size() && json[at] != ',' && json[at] != '}' && json[at] != ']' && json[at] != '\r') ++at;
    return at;
}

}  // namespace

std::vector<std::string> JsonValues(const std::string& json, const std::string& key) {
    std::vector<std::string> values;
    const std::string quoted = "\"" + key + "\":";
    // Each next search starts one past the last match, so every occurrence is found in order,
    // nested ones included.
    for (size_t at = json.find(quoted); at != std::string::npos; at = json.find(quoted, at + 1)) {
        const size_t start = at + quoted.size();
        values.push_back(json.substr(start, ValueEnd(json, start) - start));
    }
    return values;
}

std::string JsonValue(const std::string& json, const std::string& key) {
    const std::vector<std::string> values = JsonValues(json, key);
    return values.empty() ? std::string() : values.front();
}

std::vector<std::string> JsonElements(const std::string& array) {
    std::vector<std::string> elements;
    // Anything that does not start with "[" and hold at least two characters has no elements.
    if (array.size() < 2 || array.front() != '[') return elements;
    size_t at = 1;
    while (at < array.size() && array[at] != ']') {
        const size_t end = ValueEnd(array, at);
        elements.push_back(array.substr(at, end - at));
        // Whitespace is not skipped: "[1, 2]" gives "1" and " 2". "[]" stops at once, with no
        // elements.
        at = end < array.size() && array[end] == ',' ? end + 1 : end;
    }
    return elements;
}
