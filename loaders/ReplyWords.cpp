#include "loaders/ReplyWords.h"

#include <cctype>
#include <cstring>

std::vector<std::string> SplitReplyWords(const std::string& text) {
    constexpr size_t kMaxWords = 32;
    std::vector<std::string> words;
    std::string word;
    bool afterSeparator = false;
    for (char c : text) {
        if (std::strchr("\t\r\n ,/;", c) != nullptr && c != '\0') {
            if (afterSeparator && (c == ' ' || c == '\t')) continue;
            if (!word.empty() || !afterSeparator) words.push_back(word);
            word.clear();
            afterSeparator = true;
            if (words.size() == kMaxWords) return words;
            continue;
        }
        afterSeparator = false;
        word += char(std::toupper(static_cast<unsigned char>(c)));
    }
    if (!word.empty()) words.push_back(word);
    if (words.size() > kMaxWords) words.resize(kMaxWords);
    return words;
}
