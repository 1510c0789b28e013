#pragma once
// Words of a text reply (the text after its keyword): split at tab, CR, LF, blank, ',', '/' and
// ';', runs of separators counting as one (a reply that starts with one has an empty first word),
// at most 32 words, upper-cased.

#include <string>
#include <vector>

std::vector<std::string> SplitReplyWords(const std::string& text);
