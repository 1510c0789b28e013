/*
 * Parses the receiver's quoted profile listing, takes a profile name from a file path, and checks
 * and quotes names before they go into commands. Load takes its name from the file; Use and Delete
 * take the name chosen in the list.
 */
#include "profiles/ProfileNames.h"

#include <cctype>

#include "message/TextHelpers.h"

std::vector<std::string> ParseProfileList(const std::string& text) {
    std::vector<std::string> names;
    size_t open = text.find('"');
    while (open != std::string::npos) {
        const size_t close = text.find('"', open + 1);
        // An unmatched last quote is dropped: a"B"c"D gives only B, and "" gives an empty name.
        if (close == std::string::npos) break;
        names.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('"', close + 1);
    }
    return names;
}

std::string ProfileNameFromFile(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // Only the file part after the last separator is searched, so "/a.b/base" gives "", and ".kpf"
    // gives "" as well.
    if (dot == std::string::npos) return "";
    std::string name = file.substr(0, dot);
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

bool IsValidProfileName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

std::string QuotedProfileName(const std::string& name) { return "\"" + name + "\""; }

std::string ProfileInUseFromReply(const std::string& text) {
    std::string name;
    for (char c : GetReplyField(text, 0, false)) {
        if (c != '"') name += c;
    }
    return name;
}
