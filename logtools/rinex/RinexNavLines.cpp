#include "logtools/rinex/RinexNavLines.h"

#include "logtools/rinex/DExponentFormat.h"
#include "message/TextHelpers.h"

namespace {

constexpr int kFieldWidth = 19;

}  // namespace

std::string NavProgramLines(const RinexHeaderInfo& header) {
    return FormatString("%-20s%-20s%-20s%20s\n", header.program.c_str(), header.runBy.c_str(),
                        header.date.c_str(), "PGM / RUN BY / DATE ") +
           FormatString("%-60s%20s\n", header.comment.c_str(), "COMMENT             ");
}

std::string NavHeaderEnd(const RinexHeaderInfo& header) {
    return FormatString("%6d%54c%20s\n", int(header.leapSeconds), ' ', "LEAP SECONDS        ") +
           FormatString("%60c%13s", ' ', "END OF HEADER");
}

std::string NavRecordFirstLine(int number, const RinexCalendar& epoch, double a, double b, double c) {
    return FormatString("\n%2d%3.2d%3d%3d%3d%3d%5.1lf%19s%19s%19s", number, epoch.year % 100, epoch.month,
                        epoch.day, epoch.hour, epoch.minute, epoch.seconds, FormatDExponent(a).c_str(),
                        FormatDExponent(b).c_str(), FormatDExponent(c).c_str());
}

std::string NavRecordLine(double a, double b, double c, double d) {
    return "\n   " + FormatDExponent(a) + FormatDExponent(b) + FormatDExponent(c) + FormatDExponent(d);
}

std::string NavRecordLine(double a, double b) {
    return "\n   " + FormatDExponent(a) + FormatDExponent(b) + std::string(2 * kFieldWidth, ' ');
}
