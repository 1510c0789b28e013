#pragma once
// Words of a text reply (the text after its keyword): leading blanks and tabs skipped, then split
// at tab, CR, LF, blank, ',', '/' and ';', runs of separators counting as one (a reply whose first
// character after those blanks is one has an empty first word), at most 32 words, upper-cased.

#include <string>
#include <vector>

std::vector<std::string> SplitReplyWords(const std::string& text);
