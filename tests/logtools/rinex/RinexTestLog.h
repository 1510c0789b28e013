#pragma once
// Small receiver logs for conversion tests, the folder they convert into, and reading back.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "logtools/rinex/RinexTypes.h"

// One legacy measurement record: whole metres and cycles, so written values are exact.
struct TestSignal {
    uint8_t prn = 1;
    uint8_t measType = 0;  // MeasType
    uint32_t pseudorange = 20000000;
    int32_t phase = 100000;
    uint8_t cn0 = 45;
    uint8_t slip = 0;
    bool valid = true;
};

// "[MEAS1B]" form 0 with the records.
std::string MeasFrame(uint16_t week, uint32_t towMs, const std::vector<TestSignal>& signals);
// GPS C/A records (type 0) for each PRN, ranges 20000000 + 1000 x PRN.
std::vector<TestSignal> GpsL1(std::initializer_list<int> prns);
// "[ALM1B]" GPS almanac whose ionosphere page gives the leap seconds.
std::string GpsAlmanacFrame(uint16_t week, int leapSeconds);
// "[EPHEM1B]" GPS ephemeris of the PRN with all-zero subframe words.
std::string GpsEphemerisFrame(uint16_t week, uint32_t towMs, uint8_t prn);
// "[EPHEM1B]" form 1 GLONASS ephemeris of the slot with all-zero strings.
std::string GlonassEphemerisFrame(uint16_t week, uint32_t towMs, uint8_t slot);

// Week and seconds of 5 February 2010 00:00 GPS time (day of year 36).
inline constexpr uint16_t kTestWeek = 1569;
inline constexpr uint32_t kTestDayMs = 432000000;

// A log of 1 Hz epochs from kTestWeek / kTestDayMs + firstMs with GPS PRNs 1-3, after an almanac.
std::string OneHertzLog(int epochs, uint32_t firstMs = 0);

// A fresh folder under the temporary folder, removed with its contents.
class TempDirectory {
  public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // The folder as a job's output directory (with its separator).
    std::string OutputDirectory() const { return path_.string() + "/"; }

  private:
    std::filesystem::path path_;
};

// Writes the log into dir/<title>.log and fills a job that converts it there (input opened).
RinexJobParams MakeJob(const TempDirectory& dir, const std::string& log, const std::string& title = "site");

std::string ReadWholeFile(const std::filesystem::path& path);
// The file's lines split at CR LF; a trailing part without CR LF is the last element.
std::vector<std::string> SplitCrLf(const std::string& text);
// The header line with the label, or empty.
std::string HeaderLine(const std::vector<std::string>& lines, const std::string& label);
// Calendar of each epoch line of an observation file: "yy mm dd hh mm ss.sssssss".
std::vector<std::string> EpochTimes(const std::vector<std::string>& lines);
