#include "logtools/rinex/RinexOutputPath.h"

#include <cmath>

#include "logtools/rinex/RinexLongName.h"
#include "logtools/rinex/RinexFileName.h"
#include "message/Units.h"

namespace {

// From the first observation to one interval past the last, in whole intervals: a receiver's
// epochs may sit a few milliseconds off the second, which must not stretch an hour to "61M".
double LongNameDataSpan(const RinexHeaderInfo& header) {
    const double between = (header.lastObs.week - header.firstObs.week) * kSecondsPerWeek +
                           (header.lastObs.seconds - header.firstObs.seconds);
    if (!(header.interval > 0.0)) return between;
    return (std::round(between / header.interval) + 1.0) * header.interval;
}

std::string LongNamePath(const RinexJobParams& params, int fileType, const RinexHeaderInfo& header) {
    RinexLongNameParts parts;
    parts.site = RinexLongNameSite(header.markerName, params.inputTitle);
    parts.country = RinexLongNameCountry(params.style.country);
    parts.start = header.firstObs.calendar;
    parts.period = RinexPeriodField(LongNameDataSpan(header));
    const bool observations = fileType == kRinexObsFile;
    if (observations) parts.frequency = RinexFrequencyField(header.interval);
    parts.content = observations ? "MO" : "MN";
    parts.extension = observations && params.style.hatanaka ? "crx" : "rnx";
    return params.outputDirectory + MakeRinexLongName(parts);
}

}  // namespace

std::string MakeRinexOutputPath(const RinexJobParams& params, int fileType, const RinexHeaderInfo& header) {
    std::string path;
    if (params.style.rinex305 && !params.style.shortNames) {
        path = LongNamePath(params, fileType, header);
    } else {
        const bool compact = params.style.hatanaka && fileType == kRinexObsFile;
        path = MakeRinexFileName(params.outputDirectory + params.inputTitle,
                                 compact ? kRinexCompactObsFile : fileType, header);
    }
    return params.style.gzip ? path + ".gz" : path;
}
