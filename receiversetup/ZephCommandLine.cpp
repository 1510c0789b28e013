/*
 * Builds a bracketed command line, and returns "" rather than a line whose keyword or arguments
 * would break its framing.
 */
#include "receiversetup/ZephCommandLine.h"

bool IsCommandKeyword(const std::string& keyword) {
    // An empty keyword would give "[]", so it is refused.
    if (keyword.empty()) return false;
    for (char c : keyword) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!allowed) return false;
    }
    return true;
}

std::string ZephCommandLine(const std::string& keyword, const std::string& arguments) {
    if (!IsCommandKeyword(keyword)) return "";
    if (arguments.find_first_of("\r\n") != std::string::npos) return "";
    return "[" + keyword + "]" + arguments + "\r\n";
}
