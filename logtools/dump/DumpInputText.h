#pragma once
// Readers of the texts typed into the data-parsing tool.

#include <string>

#include "logtools/dump/DumpPrnFilter.h"

struct DumpTruthPosition {
    double latitude = 0.0;   // decimal degrees
    double longitude = 0.0;  // decimal degrees
    double height = 0.0;     // metres
};

// An angle typed as [-]DDDMMSS.SSSS (degrees x 10000 + minutes x 100 + seconds) in decimal degrees;
// text without a number gives 0.
double ParseDmsText(const std::string& text);

// "LATITUDE : LONGITUDE : HEIGHT", the angles as ParseDmsText reads them and the height in metres.
// Empty fields between separators are skipped; missing fields count as 0.
DumpTruthPosition ParseTruthPosition(const std::string& text);

// Adds the PRNs of a list separated by commas, colons or blanks to filter. Each item counts by its
// leading integer; an item that reads as 0 empties the filter and fails the list.
bool ParsePrnList(const std::string& text, DumpPrnFilter* filter);

// The typed ASCII mnemonic with its brackets: "VERSION" gives "[VERSION]".
std::string BracketMnemonic(const std::string& text);
