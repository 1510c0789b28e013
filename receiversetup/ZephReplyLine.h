#pragma once
// Reading the receiver's reply lines: "[" + keyword + "]" + text + CR LF.

#include <string>

// The text with every blank (space and tab) removed and upper-cased; the line end is kept.
// "[OK] alm1b\r\n" gives "[OK]ALM1B\r\n".
std::string NormalizeReplyText(const std::string& text);

// True when the normalised text begins with expected ("[OK]ALM1B").
bool ReplyBeginsWith(const std::string& text, const std::string& expected);
// True when the normalised text contains expected.
bool ReplyContains(const std::string& text, const std::string& expected);

// The normalised text after the bracketed keyword, up to a check suffix (see ReplyLineText) and
// with its line end ("[PING]ETH2\r\n" and "[PING]ETH2*3C\r\n" after "[PING]" give "ETH2\r\n");
// "" when the normalised text does not begin with the keyword.
std::string ReplyTextAfterKeyword(const std::string& text, const std::string& keyword);

// The text without the CR and LF at its end.
std::string WithoutLineEnd(std::string text);
