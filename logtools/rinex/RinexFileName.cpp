#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"

namespace {

constexpr size_t kSiteLength = 4;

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
    std::string site = stem.substr(filePart, kSiteLength);
    site.resize(kSiteLength, '_');

    const RinexCalendar& first = header.firstObs.calendar;
    const int dayOfYear = RinexDayOfYear(first.day, first.month, first.year);
    return stem.substr(0, filePart) + site + FormatString("%03d0.%02d", dayOfYear, first.year % 100) + letter;
}
