#pragma once
// A small reader of RINEX 3 observation files for tests: the header's types per system, GLONASS
// slots and the epochs with each satellite's values by type ("C1C", "L7Q" ...). Every line is
// checked against the format's columns; the first fault is the error.

#include <map>
#include <string>
#include <vector>

struct Rinex3Value {
    double value = 0.0;
    int lossOfLock = 0;  // 0 when blank
    int strength = 0;    // 0 when blank
};

struct Rinex3Epoch {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double seconds = 0.0;
    int flag = 0;
    // "G03" -> type -> value; types without a value are absent.
    std::map<std::string, std::map<std::string, Rinex3Value>> satellites;
};

struct Rinex3ObsFile {
    double version = 0.0;
    char system = ' ';
    std::map<std::string, std::string> headerLines;  // first line of each label, label cut off
    std::map<char, std::vector<std::string>> types;  // by system letter
    std::map<int, int> glonassSlots;                 // slot -> frequency number
    std::vector<Rinex3Epoch> epochs;
};

bool ReadRinex3ObsText(const std::string& text, Rinex3ObsFile& out, std::string* error);
