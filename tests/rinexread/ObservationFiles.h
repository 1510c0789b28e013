#pragma once
// Reading a whole observation file in tests, comparing what two readings gave, and files made for
// the reader: gzipped copies and small hand-made texts.

#include <string>
#include <vector>

#include "rinexread/RinexObservationReader.h"
#include "tests/support/TempDirectory.h"

struct ObservationFileContents {
    bool opened = false;
    RinexObservationHeader header;
    std::vector<RinexObservationEpoch> epochs;
    std::string error;  // of Open, or of the Next that failed; empty at a clean end
};

ObservationFileContents ReadObservationFile(const std::string& path);

// Empty when both give the same epochs value for value; else the first difference.
std::string EpochDifference(const std::vector<RinexObservationEpoch>& want,
                            const std::vector<RinexObservationEpoch>& got);

// Writes bytes gzipped into the folder; the file's path.
std::string WriteGzipped(const TempDirectory& dir, const std::string& name, const std::string& bytes);

// The signal of the satellite with the code in the epoch, or null.
const RinexObservedSignal* FindSignal(const RinexObservationEpoch& epoch, char system, int prn, const char* code);

// Lines joined with LF, one at the end.
std::string JoinedLines(const std::vector<std::string>& lines);

// RINEX 2 "# / TYPES OF OBSERV" lines for the types, nine a line.
std::vector<std::string> Rinex2TypeLines(const std::vector<std::string>& types);
