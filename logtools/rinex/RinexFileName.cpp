#include "logtools/rinex/RinexFileName.h"

#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kSiteLength = 4;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first characters of a name, counted as UTF-8 characters so that none is cut in two, padded
// with '_' to that many.
std::string SiteOfName(const std::string& name, size_t characters) {
    size_t end = 0;
    size_t taken = 0;
    while (end < name.size() && taken < characters) {
        ++end;
        while (end < name.size() && IsUtf8Continuation(name[end])) ++end;
        ++taken;
    }
    return name.substr(0, end) + std::string(characters - taken, '_');
}

char TypeLetter(int type) {
    switch (type) {
        case kRinexObsFile:
            return 'O';
        case kRinexGpsNavFile:
            return 'N';
        case kRinexGlonassNavFile:
            return 'G';
        case kRinexMixedNavFile:
            return 'P';
        case kRinexCompactObsFile:
            return 'D';
        default:
            return '\0';
    }
}

}  // namespace

std::string MakeRinexFileName(const std::string& stem, int type, const RinexHeaderInfo& header) {
    const char letter = TypeLetter(type);
    if (letter == '\0') return std::string();

    const size_t separator = stem.find_last_of("/\\");
    const size_t filePart = separator == std::string::npos ? 0 : separator + 1;
    const std::string site = SiteOfName(stem.substr(filePart), kSiteLength);

    const RinexCalendar& first = header.firstObs.calendar;
    const int dayOfYear = RinexDayOfYear(first.day, first.month, first.year);
    return stem.substr(0, filePart) + site + FormatString("%03d0.%02d", dayOfYear, first.year % 100) + letter;
}
