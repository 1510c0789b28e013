#pragma once
// Where and how a logging run's RINEX 3.05 is written: the same job `obsforge --rinex 3.05
// [--crx] [--gzip] -o DIRECTORY LOG` converts the log with.

#include <cstdio>
#include <filesystem>

#include "logtools/rinex/RinexTypes.h"

struct LiveRinexOptions {
    std::filesystem::path directory;  // empty: the folder of each log file
    bool compact = false;             // the observation file as Compact RINEX (.crx)
    bool gzip = false;                // every file gzipped (.gz)

    friend bool operator==(const LiveRinexOptions&, const LiveRinexOptions&) = default;
};

// The folder the RINEX of the log goes into.
std::filesystem::path LiveRinexFolder(const LiveRinexOptions& options, const std::filesystem::path& log);

// Obsforge's job for the log (input taken over by the job's conversion) into folder.
RinexJobParams LiveRinexJob(const LiveRinexOptions& options, const std::filesystem::path& log,
                            const std::filesystem::path& folder, FILE* input);
