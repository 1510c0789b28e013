#include "logtools/rinex/Rinex3HeaderLines.h"

#include <cstdio>

#include "message/TextHelpers.h"

namespace {

constexpr size_t kHeaderBodyWidth = 60;
constexpr size_t kHeaderLabelWidth = 20;

}  // namespace

std::string Rinex3Field(const std::string& text, size_t width) {
    std::string field = text.substr(0, width);
    for (char& c : field) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    }
    field.resize(width, ' ');
    return field;
}

void AppendRinex3HeaderLine(std::string& out, const std::string& body, const char* label) {
    out += Rinex3Field(body, kHeaderBodyWidth);
    out += Rinex3Field(label, kHeaderLabelWidth);
    out += '\n';
}

void AppendRinex3FileStart(std::string& out, const std::string& typeBody, const RinexHeaderInfo& header) {
    AppendRinex3HeaderLine(out, FormatString("%9.2f%11c", 3.05, ' ') + typeBody, "RINEX VERSION / TYPE");
    AppendRinex3HeaderLine(out,
                           Rinex3Field(header.program, 20) + Rinex3Field(header.runBy, 20) +
                               Rinex3Field(Rinex3CreationDate(header.date), 20),
                           "PGM / RUN BY / DATE");
    if (!header.comment.empty()) AppendRinex3HeaderLine(out, header.comment, "COMMENT");
}

std::string Rinex3CreationDate(const std::string& date) {
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(date.c_str(), "%2d/%2d/%2d %2d:%2d:%2d", &month, &day, &year, &hour, &minute, &second) !=
        6)
        return date;
    return FormatString("%04d%02d%02d %02d%02d%02d LCL", 2000 + year, month, day, hour, minute, second);
}

bool WriteRinex3Text(FILE* out, const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}
