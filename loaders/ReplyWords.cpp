#include "loaders/ReplyWords.h"

#include <algorithm>
#include <cctype>

#include "message/TextFields.h"

std::vector<std::string> SplitReplyWords(const std::string& text) {
    constexpr size_t kMaxWords = 32;
    constexpr const char* kSeparators = "\t\r\n ,/;";
    std::string upper = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> words = SplitFields(upper, kSeparators, EmptyFields::kDrop);
    if (upper.find_first_of(kSeparators) == 0) words.insert(words.begin(), "");
    if (words.size() > kMaxWords) words.resize(kMaxWords);
    return words;
}
