#include "shell/TerminalReplyKeyword.h"

std::optional<std::string> TerminalReplyKeyword::For(const std::string& typed) {
    const size_t open = typed.find('[');
    const size_t close = typed.find(']');
    if (open == std::string::npos || close == std::string::npos || close < open + 4) return std::nullopt;
    std::string keyword;
    for (size_t i = open + 1; i < close; ++i) {
        const char c = typed[i];
        if (c == ' ') continue;
        keyword += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    if (!keyword.empty() && keyword.back() == 'B') return std::nullopt;
    return "[" + keyword + "]";
}
