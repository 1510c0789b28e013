#include "tests/support/rinex/Rinex3TextReader.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

bool Fail(std::string* error, size_t line, const std::string& why) {
    if (error != nullptr) *error = "line " + std::to_string(line + 1) + ": " + why;
    return false;
}

std::vector<std::string> Lines(const std::string& text, std::string* error, bool& ok) {
    std::vector<std::string> lines;
    size_t begin = 0;
    ok = true;
    while (begin < text.size()) {
        const size_t end = text.find('\n', begin);
        if (end == std::string::npos) {
            ok = Fail(error, lines.size(), "no LF at the end of the file");
            break;
        }
        if (text.find('\r', begin) < end) {
            ok = Fail(error, lines.size(), "a CR before the line's LF");
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A number field: blank is false, anything but a number fails.
bool Number(const std::string& field, double& value, bool& ok) {
    const std::string text = Trim(field);
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    if (end == nullptr || *end != '\0') ok = false;
    return ok;
}

int Digit(char c) { return c == ' ' ? 0 : (c >= '0' && c <= '9' ? c - '0' : -1); }

}  // namespace

bool ReadRinex3ObsText(const std::string& text, Rinex3ObsFile& out, std::string* error) {
    bool ok = true;
    const std::vector<std::string> lines = Lines(text, error, ok);
    if (!ok) return false;
    size_t i = 0;
    char typeSystem = ' ';
    int typesLeft = 0;
    int slotsLeft = -1;
    for (; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.size() > 80) return Fail(error, i, "header line longer than 80 columns");
        if (line.size() < 61) return Fail(error, i, "header line without a label");
        const std::string label = Trim(line.substr(60));
        const std::string body = line.substr(0, 60);
        if (!out.headerLines.count(label)) out.headerLines[label] = body;
        if (label == "RINEX VERSION / TYPE") {
            out.version = std::atof(body.substr(0, 9).c_str());
            out.system = body[40];
        } else if (label == "SYS / # / OBS TYPES") {
            if (body[0] != ' ') {
                typeSystem = body[0];
                typesLeft = std::atoi(body.substr(3, 3).c_str());
            } else if (typesLeft == 0) {
                return Fail(error, i, "continuation line without types left");
            }
            for (int t = 0; t < 13 && typesLeft > 0; ++t, --typesLeft) {
                const std::string type = body.substr(size_t(7 + 4 * t), 3);
                if (body[size_t(6 + 4 * t)] != ' ' || Trim(type).size() != 3)
                    return Fail(error, i, "bad observation type field");
                out.types[typeSystem].push_back(type);
            }
        } else if (label == "GLONASS SLOT / FRQ #") {
            if (slotsLeft < 0) slotsLeft = std::atoi(body.substr(0, 3).c_str());
            for (int s = 0; s < 8 && slotsLeft > 0; ++s, --slotsLeft) {
                const std::string entry = body.substr(size_t(4 + 7 * s), 7);
                if (entry[0] != 'R') return Fail(error, i, "bad GLONASS slot entry");
                out.glonassSlots[std::atoi(entry.substr(1, 2).c_str())] =
                    std::atoi(entry.substr(4, 2).c_str());
            }
        } else if (label == "END OF HEADER") {
            ++i;
            break;
        }
    }
    while (i < lines.size()) {
        const std::string& line = lines[i];
        if (line.size() < 35 || line[0] != '>') return Fail(error, i, "epoch line expected");
        Rinex3Epoch epoch;
        if (std::sscanf(line.c_str(), "> %4d %2d %2d %2d %2d %lf %1d", &epoch.year, &epoch.month, &epoch.day,
                        &epoch.hour, &epoch.minute, &epoch.seconds, &epoch.flag) != 7 ||
            line.substr(1, 1) != " " || line.substr(29, 2) != "  ") {
            return Fail(error, i, "bad epoch line");
        }
        const int count = std::atoi(line.substr(32, 3).c_str());
        ++i;
        for (int s = 0; s < count; ++s, ++i) {
            if (i >= lines.size()) return Fail(error, i, "satellite line missing");
            const std::string& sat = lines[i];
            const std::string id = sat.substr(0, 3);
            const auto types = out.types.find(id[0]);
            if (types == out.types.end()) return Fail(error, i, "satellite of a system without types");
            if (sat.size() > 3 + 16 * types->second.size()) return Fail(error, i, "satellite line too long");
            auto& values = epoch.satellites[id];
            for (size_t t = 0; t < types->second.size(); ++t) {
                const size_t at = 3 + 16 * t;
                if (at >= sat.size()) break;
                const std::string field = (sat.substr(at, 16) + std::string(16, ' ')).substr(0, 16);
                Rinex3Value value;
                bool fieldOk = true;
                if (!Number(field.substr(0, 14), value.value, fieldOk)) {
                    if (!fieldOk) return Fail(error, i, "bad value of " + types->second[t]);
                    continue;
                }
                value.lossOfLock = Digit(field[14]);
                value.strength = Digit(field[15]);
                if (value.lossOfLock < 0 || value.strength < 0) return Fail(error, i, "bad flag digits");
                values[types->second[t]] = value;
            }
        }
        out.epochs.push_back(epoch);
    }
    return true;
}
