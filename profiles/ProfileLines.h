#pragma once
// Which reply lines inside a profile listing are profile commands, and how one is written.

#include <string>

// True for a reply line named "[KEYWORD]" (upper-case letters, digits, '_') whose text begins
// with that name: not a binary frame (a keyword ending in B), an NMEA sentence, an
// acknowledgement ("[OK]", "[??]"), a ping reply or the listing's own brackets.
bool IsProfileCommandLine(const std::string& packetName, const std::string& text);

// The line as it goes into the file: whole, or with removeCrc its text before the last '*' and
// CR LF when it holds a '*'.
std::string ProfileLineToWrite(const std::string& text, bool removeCrc);
