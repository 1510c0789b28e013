#pragma once
// Words of a text reply (the text after its keyword): split at tab, CR, LF, blank, ',', '/' and
// ';', blanks and tabs after a separator skipped, at most 32 words, upper-cased.

#include <string>
#include <vector>

std::vector<std::string> SplitReplyWords(const std::string& text);
