#pragma once
// RINEX 2 text lines for small hand-made observation and navigation files.

#include <cstdio>
#include <string>
#include <vector>

// 60 columns of data and the 20-column label.
inline std::string RinexLabelledLine(const std::string& data, const std::string& label) {
    std::string line = data;
    line.resize(60, ' ');
    return line + label;
}

// The same, with its line end.
inline std::string RinexHeaderLine(const std::string& data, const std::string& label) {
    return RinexLabelledLine(data, label) + "\n";
}

// " yy mm dd hh mm ss.sssssss  f nn" and the satellites, twelve per line.
inline std::string RinexEpochLines(int year, int month, int day, int hour, int minute, double second,
                                   int flag, const std::vector<std::string>& satellites) {
    char head[40];
    std::snprintf(head, sizeof head, " %02d%3d%3d%3d%3d%11.7f%3d%3d", year % 100, month, day, hour, minute,
                  second, flag, int(satellites.size()));
    std::string text = head;
    for (size_t i = 0; i < satellites.size(); ++i) {
        if (i > 0 && i % 12 == 0) text += "\n" + std::string(32, ' ');
        text += satellites[i];
    }
    return text + "\n";
}

// One 16-column observation field; a blank digit is written as a blank.
inline std::string RinexValueField(double value, char lossOfLock = ' ', char strength = ' ') {
    char field[32];
    std::snprintf(field, sizeof field, "%14.3f%c%c", value, lossOfLock, strength);
    return field;
}

inline const std::string kRinexBlankValue(16, ' ');

// One observation field with the value's text as given (blank when empty), right-aligned in 14
// columns, then the loss-of-lock and strength digits.
inline std::string RinexObsField(const std::string& value, char lossOfLock = ' ', char strength = ' ') {
    return std::string(14 - value.size(), ' ') + value + lossOfLock + strength;
}

// The lines, each with the line end.
inline std::string RinexJoinedLines(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string text;
    for (const std::string& line : lines) text += line + end;
    return text;
}
