#pragma once
// The file formats of one job, picked from its version: the observation format and the
// navigation files, each with the output it is written to and the type it is named by.

#include <memory>
#include <vector>

#include "logtools/rinex/RinexNavFormat.h"
#include "logtools/rinex/RinexObsFormat.h"
#include "logtools/rinex/RinexOutputFiles.h"
#include "logtools/rinex/RinexTypes.h"

struct RinexNavFile {
    RinexOutput output = RinexOutput::kGpsNav;
    int fileType = 0;  // RinexFileType
    std::unique_ptr<RinexNavFormat> format;
};

struct RinexFormats {
    std::unique_ptr<RinexObsFormat> obs;
    std::vector<RinexNavFile> nav;  // in the order the files are created

    // The navigation file that takes the RinexSystem's records, or null.
    const RinexNavFile* NavFileOf(int system) const;
};

RinexFormats MakeRinexFormats(const RinexJobParams& params);
