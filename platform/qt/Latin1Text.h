#pragma once
// Receiver and file text is single-byte: each byte is one character, whatever its value.

#include <QString>
#include <string>

inline QString Latin1Text(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }
