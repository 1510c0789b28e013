#pragma once
// Generated RINEX observation files (3 or 2) that exercise what a compact form must carry:
// satellites that appear and drop out, blank values, loss-of-lock and strength digits, jumps,
// receiver clock offsets that come and go, events with special records (new observables among
// them) and, in RINEX 3, cycle-slip records (flag 6).

#include <map>
#include <random>
#include <string>
#include <vector>

struct ObsFileOptions {
    bool rinex3 = true;
    bool trimLines = false;  // observation lines without their trailing blanks
    int epochs = 2000;
    unsigned seed = 1;
};

class ObsFileGenerator {
  public:
    explicit ObsFileGenerator(const ObsFileOptions& options);

    // The whole file: LF line ends for RINEX 3, CR LF for RINEX 2.
    std::string Text();

  private:
    struct Track {
        std::vector<int64_t> value, rate, acceleration;
    };

    bool Chance(double p);
    int64_t Uniform(int64_t low, int64_t high);
    void Header();
    std::string Time(int epoch) const;
    void Event(int epoch);
    void CycleSlipRecords(int epoch);
    void Epoch(int epoch);
    std::string Trimmed(std::string line) const;
    std::string Fields(const std::string& id, int count);

    ObsFileOptions options_;
    std::mt19937 random_;
    std::map<char, int> types_;
    std::vector<std::string> pool_;
    std::map<std::string, bool> visible_;
    std::map<std::string, Track> tracks_;
    bool clockOn_ = false;
    int64_t clock_ = 123456789;
    std::vector<std::string> lines_;
};

// A whole number of units of the last decimal as an F<width>.<decimals> field, without a zero
// before the point (".125"), as RNXCMP writes a value under 1.
std::string FixedUnits(int64_t units, int decimals, int width);
