#pragma once
// What the RINEX and quality benchmarks share: a temporary folder for the run, a fixture log
// covering a span at 1 Hz, and a reporter that keeps the engine quiet.

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "logtools/rinex/RinexReporter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"

// Removed when the benchmark program ends.
inline const std::filesystem::path& BenchWorkFolder() {
    static const TempDirectory folder;
    return folder.Path();
}

// The fixture log covering the seconds at 1 Hz with the satellites in every epoch, in the work
// folder under the name.
inline std::filesystem::path MakeBenchFixtureLog(const std::string& name, int seconds, int satellites) {
    const std::filesystem::path path = BenchWorkFolder() / name;
    FixtureLogOptions options;
    options.repeatToSeconds = seconds;
    options.intervalSeconds = 1;
    options.maxSatellites = satellites;
    std::string error;
    if (!WriteFixtureLogFile(path, options, &error))
        throw std::runtime_error("cannot write the log: " + error);
    return path;
}

// Says only the engine's notices, on stderr.
class QuietRinexReporter : public RinexReporter {
  public:
    void Progress(int64_t, int) override {}
    void Status(const std::string&) override {}
    void LeapSeconds(const std::string&) override {}
    void Notice(const std::string& text) override { std::fputs(text.c_str(), stderr); }
    void Result(int) override {}
};
