// Generated observation files, RINEX 3 and 2, through the Compact RINEX encoder in pieces of any
// size and back through the test decoder: the restored file must equal the original byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "logtools/rinex/compact/CompactRinexEncoder.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/support/rinex/CompactRinexDecoder.h"

namespace {

// A whole number of thousandths as F14.3 (units, so "-0.000" never comes up).
std::string Fixed(int64_t units, int decimals, int width) {
    const bool negative = units < 0;
    const uint64_t magnitude = negative ? 0 - uint64_t(units) : uint64_t(units);
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    char text[48];
    std::snprintf(text, sizeof text, "%s%llu.%0*llu", negative ? "-" : "",
                  (unsigned long long)(magnitude / scale), decimals, (unsigned long long)(magnitude % scale));
    std::string field(text);
    return std::string(size_t(width) - field.size(), ' ') + field;
}

struct GeneratorOptions {
    bool rinex3 = true;
    bool trimLines = false;
    int epochs = 2000;
    unsigned seed = 1;
};

// A satellite's observables: smooth series (ranges, phases, Dopplers) with jumps now and then.
struct Track {
    std::vector<int64_t> value, rate, acceleration;
};

class ObsFileGenerator {
  public:
    explicit ObsFileGenerator(const GeneratorOptions& options) : options_(options), random_(options.seed) {
        if (options.rinex3) {
            types_ = {{'G', 4}, {'R', 3}, {'E', 5}};
            for (int i = 1; i <= 12; ++i) pool_.push_back(Id('G', i));
            for (int i = 1; i <= 8; ++i) pool_.push_back(Id('R', i));
            for (int i = 1; i <= 8; ++i) pool_.push_back(Id('E', i));
        } else {
            types_ = {{' ', 7}};
            for (int i = 1; i <= 14; ++i) pool_.push_back(Id('G', i));
            for (int i = 1; i <= 6; ++i) pool_.push_back(Id('R', i));
        }
    }

    std::string Text() {
        Header();
        for (int epoch = 0; epoch < options_.epochs; ++epoch) {
            if (Chance(0.01)) Event(epoch);
            Epoch(epoch);
        }
        std::string text;
        for (const std::string& line : lines_) text += line + "\r\n";
        return text;
    }

  private:
    static std::string Id(char system, int number) {
        char id[8];
        std::snprintf(id, sizeof id, "%c%02d", system, number);
        return id;
    }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int64_t Uniform(int64_t low, int64_t high) {
        return std::uniform_int_distribution<int64_t>(low, high)(random_);
    }

    void Header() {
        if (options_.rinex3) {
            lines_.push_back(
                RinexLabelledLine("     3.05           OBSERVATION DATA    M", "RINEX VERSION / TYPE"));
            lines_.push_back(RinexLabelledLine("G    4 C1C L1C D1C S1C", "SYS / # / OBS TYPES"));
            lines_.push_back(RinexLabelledLine("R    3 C1C L1C S1C", "SYS / # / OBS TYPES"));
            lines_.push_back(RinexLabelledLine("E    5 C1C L1C C5Q L5Q S1C", "SYS / # / OBS TYPES"));
        } else {
            lines_.push_back(RinexLabelledLine("     2.11           OBSERVATION DATA    M (MIXED)",
                                               "RINEX VERSION / TYPE"));
            lines_.push_back(
                RinexLabelledLine("     7    C1    L1    L2    P2    P1    D1    D2", "# / TYPES OF OBSERV"));
        }
        lines_.push_back(RinexLabelledLine("", "END OF HEADER"));
    }

    std::string Time(int epoch, bool rinex3) const {
        const int seconds = epoch % 60, minute = (epoch / 60) % 60, hour = (epoch / 3600) % 24;
        char text[64];
        if (rinex3) {
            std::snprintf(text, sizeof text, "> 2026 12 15 %02d %02d%11.7f", hour, minute, double(seconds));
        } else {
            std::snprintf(text, sizeof text, " 26 12 15 %2d %2d%11.7f", hour, minute, double(seconds));
        }
        return text;
    }

    // Special records: comments, or a new list of observables.
    void Event(int epoch) {
        const int flag = int(Uniform(2, 5));
        std::vector<std::string> records;
        const int comments = int(Uniform(0, 2));
        for (int i = 0; i < comments; ++i)
            records.push_back(RinexLabelledLine("EVENT " + std::to_string(i), "COMMENT"));
        if (flag == 4 && Chance(0.5)) {
            if (options_.rinex3) {
                types_['E'] = types_['E'] == 5 ? 3 : 5;
                records.push_back(
                    RinexLabelledLine(types_['E'] == 5 ? "E    5 C1C L1C C5Q L5Q S1C" : "E    3 C1C L1C S1C",
                                      "SYS / # / OBS TYPES"));
            } else {
                types_[' '] = types_[' '] == 7 ? 4 : 7;
                records.push_back(RinexLabelledLine(types_[' '] == 7
                                                        ? "     7    C1    L1    L2    P2    P1    D1    D2"
                                                        : "     4    C1    L1    L2    P2",
                                                    "# / TYPES OF OBSERV"));
            }
            tracks_.clear();
        }
        char tail[16];
        std::snprintf(tail, sizeof tail, "  %d%3d", flag, int(records.size()));
        lines_.push_back(Time(epoch, options_.rinex3) + tail);
        lines_.insert(lines_.end(), records.begin(), records.end());
    }

    void Epoch(int epoch) {
        // Satellites come and go.
        for (const std::string& id : pool_) {
            if (Chance(visible_.count(id) != 0 ? 0.02 : 0.03)) {
                if (!visible_.erase(id)) visible_.insert({id, true});
            }
        }
        std::vector<std::string> listed;
        for (const auto& [id, shown] : visible_) listed.push_back(id);
        if (Chance(0.05)) clockOn_ = !clockOn_;
        if (clockOn_) clock_ += Uniform(-50, 50);
        const int flag = Chance(0.005) ? 1 : 0;

        char tail[16];
        std::snprintf(tail, sizeof tail, "  %d%3d", flag, int(listed.size()));
        std::string line = Time(epoch, options_.rinex3) + tail;
        if (options_.rinex3) {
            if (clockOn_) line += std::string(6, ' ') + Fixed(clock_, 12, 15);
            lines_.push_back(line);
            for (const std::string& id : listed) lines_.push_back(Trimmed(id + Fields(id, types_[id[0]])));
            return;
        }
        for (size_t i = 0; i < listed.size(); ++i) {
            if (i > 0 && i % 12 == 0) {
                lines_.push_back(line);
                line = std::string(32, ' ');
            }
            line += listed[i];
            if (i == 11 && clockOn_) line += Fixed(clock_, 9, 12);
        }
        if (clockOn_ && listed.size() < 12) line.resize(68, ' '), line += Fixed(clock_, 9, 12);
        lines_.push_back(line);
        for (const std::string& id : listed) {
            const std::string fields = Fields(id, types_[' ']);
            for (size_t at = 0; at < fields.size(); at += 80)
                lines_.push_back(Trimmed(fields.substr(at, 80)));
        }
    }

    std::string Trimmed(std::string line) const {
        if (options_.trimLines) line.erase(line.find_last_not_of(' ') + 1);
        return line;
    }

    std::string Fields(const std::string& id, int count) {
        Track& track = tracks_[id];
        if (track.value.size() != size_t(count)) {
            track.value.assign(count, 0);
            track.rate.assign(count, 0);
            track.acceleration.assign(count, 0);
            for (int k = 0; k < count; ++k) {
                track.value[k] = Uniform(-2'000'000'000, 9'000'000'000'000);
                track.rate[k] = Uniform(-800'000, 800'000);
                track.acceleration[k] = Uniform(-40, 40);
            }
        }
        std::string fields;
        for (int k = 0; k < count; ++k) {
            track.rate[k] += track.acceleration[k] + Uniform(-3, 3);
            track.value[k] += track.rate[k];
            if (Chance(0.002)) track.value[k] = Uniform(-999'999'999'999, 9'999'999'999'999);
            if (Chance(0.08)) {
                fields += std::string(14, ' ');
            } else {
                fields += Fixed(track.value[k], 3, 14);
            }
            fields += Chance(0.03) ? char('0' + Uniform(1, 7)) : ' ';
            fields += Chance(0.7) ? char('0' + Uniform(1, 9)) : ' ';
        }
        return fields;
    }

    GeneratorOptions options_;
    std::mt19937 random_;
    std::map<char, int> types_;
    std::vector<std::string> pool_;
    std::map<std::string, bool> visible_;
    std::map<std::string, Track> tracks_;
    bool clockOn_ = false;
    int64_t clock_ = 123456789;
    std::vector<std::string> lines_;
};

class CompactRinexRoundTrip : public ::testing::TestWithParam<GeneratorOptions> {};

TEST_P(CompactRinexRoundTrip, RestoresTheFileExactly) {
    const GeneratorOptions& options = GetParam();
    const std::string rinex = ObsFileGenerator(options).Text();

    CompactRinexEncoder encoder("RINEX Version 3.9.1", "15-Dec-26 23:35");
    std::string compact;
    std::mt19937 random(options.seed + 100);
    for (size_t at = 0; at < rinex.size();) {
        const size_t piece = std::uniform_int_distribution<size_t>(1, 5000)(random);
        ASSERT_TRUE(encoder.Put(std::string_view(rinex).substr(at, piece), compact)) << encoder.Error();
        at += piece;
    }
    ASSERT_TRUE(encoder.Finish(compact)) << encoder.Error();
    EXPECT_LT(compact.size(), rinex.size());

    std::string restored;
    std::string error;
    ASSERT_TRUE(DecodeCompactRinex(compact, restored, error, {.trimObservationLines = options.trimLines}))
        << error;
    ASSERT_EQ(restored.size(), rinex.size());
    EXPECT_TRUE(restored == rinex);
    // The first line that differs, if any.
    for (size_t at = 0, line = 1; at < rinex.size() && restored != rinex; ++line) {
        const size_t end = rinex.find('\n', at);
        if (rinex.compare(at, end - at, restored, at, end - at) != 0) {
            ADD_FAILURE() << "line " << line << ": '" << rinex.substr(at, end - at) << "' came back as '"
                          << restored.substr(at, end - at) << "'";
            break;
        }
        at = end + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CompactRinexRoundTrip,
                         ::testing::Values(GeneratorOptions{true, false, 3000, 1},
                                           GeneratorOptions{true, true, 3000, 2},
                                           GeneratorOptions{false, false, 3000, 3},
                                           GeneratorOptions{false, true, 3000, 4}));

}  // namespace
