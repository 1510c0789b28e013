#include "tests/support/rinex/ObsFileGenerator.h"

#include <cstdio>

namespace {

// 60 columns of data and the 20-column label.
std::string Labelled(const std::string& data, const std::string& label) {
    std::string line = data;
    line.resize(60, ' ');
    return line + label;
}

std::string Id(char system, int number) {
    char id[8];
    std::snprintf(id, sizeof id, "%c%02d", system, number);
    return id;
}

}  // namespace

std::string FixedUnits(int64_t units, int decimals, int width) {
    const bool negative = units < 0;
    const uint64_t magnitude = negative ? 0 - uint64_t(units) : uint64_t(units);
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    // No zero before the point, as RNXCMP writes a value under 1.
    const std::string whole = magnitude < scale ? "" : std::to_string(magnitude / scale);
    char fraction[32];
    std::snprintf(fraction, sizeof fraction, "%0*llu", decimals, (unsigned long long)(magnitude % scale));
    const std::string field = (negative ? "-" : "") + whole + "." + fraction;
    return std::string(size_t(width) > field.size() ? size_t(width) - field.size() : 0, ' ') + field;
}

ObsFileGenerator::ObsFileGenerator(const ObsFileOptions& options) : options_(options), random_(options.seed) {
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

std::string ObsFileGenerator::Text() {
    Header();
    for (int epoch = 0; epoch < options_.epochs; ++epoch) {
        if (Chance(0.01)) Event(epoch);
        if (options_.rinex3 && Chance(0.005)) CycleSlipRecords(epoch);
        Epoch(epoch);
    }
    const char* const end = options_.rinex3 ? "\n" : "\r\n";
    std::string text;
    for (const std::string& line : lines_) text += line + end;
    return text;
}

bool ObsFileGenerator::Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }

int64_t ObsFileGenerator::Uniform(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random_);
}

void ObsFileGenerator::Header() {
    if (options_.rinex3) {
        lines_.push_back(Labelled("     3.05           OBSERVATION DATA    M", "RINEX VERSION / TYPE"));
        lines_.push_back(Labelled("G    4 C1C L1C D1C S1C", "SYS / # / OBS TYPES"));
        lines_.push_back(Labelled("R    3 C1C L1C S1C", "SYS / # / OBS TYPES"));
        lines_.push_back(Labelled("E    5 C1C L1C C5Q L5Q S1C", "SYS / # / OBS TYPES"));
    } else {
        lines_.push_back(
            Labelled("     2.11           OBSERVATION DATA    M (MIXED)", "RINEX VERSION / TYPE"));
        lines_.push_back(Labelled("     7    C1    L1    L2    P2    P1    D1    D2", "# / TYPES OF OBSERV"));
    }
    lines_.push_back(Labelled("", "END OF HEADER"));
}

std::string ObsFileGenerator::Time(int epoch) const {
    const int seconds = epoch % 60, minute = (epoch / 60) % 60, hour = (epoch / 3600) % 24;
    char text[64];
    if (options_.rinex3) {
        std::snprintf(text, sizeof text, "> 2026 12 15 %02d %02d%11.7f", hour, minute, double(seconds));
    } else {
        std::snprintf(text, sizeof text, " 26 12 15 %2d %2d%11.7f", hour, minute, double(seconds));
    }
    return text;
}

// Special records: comments, or a new list of observables.
void ObsFileGenerator::Event(int epoch) {
    const int flag = int(Uniform(2, 5));
    std::vector<std::string> records;
    const int comments = int(Uniform(0, 2));
    for (int i = 0; i < comments; ++i) records.push_back(Labelled("EVENT " + std::to_string(i), "COMMENT"));
    if (flag == 4 && Chance(0.5)) {
        if (options_.rinex3) {
            types_['E'] = types_['E'] == 5 ? 3 : 5;
            records.push_back(Labelled(types_['E'] == 5 ? "E    5 C1C L1C C5Q L5Q S1C" : "E    3 C1C L1C S1C",
                                       "SYS / # / OBS TYPES"));
        } else {
            types_[' '] = types_[' '] == 7 ? 4 : 7;
            records.push_back(Labelled(types_[' '] == 7 ? "     7    C1    L1    L2    P2    P1    D1    D2"
                                                        : "     4    C1    L1    L2    P2",
                                       "# / TYPES OF OBSERV"));
        }
        tracks_.clear();
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "  %d%3d", flag, int(records.size()));
    lines_.push_back(Time(epoch) + tail);
    lines_.insert(lines_.end(), records.begin(), records.end());
}

// A few satellites' observations again, as records of flag 6.
void ObsFileGenerator::CycleSlipRecords(int epoch) {
    std::vector<std::string> records;
    for (const auto& [id, shown] : visible_) {
        if (Chance(0.3)) records.push_back(Trimmed(id + Fields(id, types_[id[0]])));
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "  6%3d", int(records.size()));
    lines_.push_back(Time(epoch) + tail);
    lines_.insert(lines_.end(), records.begin(), records.end());
}

void ObsFileGenerator::Epoch(int epoch) {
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
    std::string line = Time(epoch) + tail;
    if (options_.rinex3) {
        if (clockOn_) line += std::string(6, ' ') + FixedUnits(clock_, 12, 15);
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
        if (i == 11 && clockOn_) line += FixedUnits(clock_, 9, 12);
    }
    if (clockOn_ && listed.size() < 12) line.resize(68, ' '), line += FixedUnits(clock_, 9, 12);
    lines_.push_back(line);
    for (const std::string& id : listed) {
        const std::string fields = Fields(id, types_[' ']);
        for (size_t at = 0; at < fields.size(); at += 80) lines_.push_back(Trimmed(fields.substr(at, 80)));
    }
}

std::string ObsFileGenerator::Trimmed(std::string line) const {
    if (options_.trimLines) line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// Smooth series (ranges, phases, Dopplers) with jumps now and then; RINEX 3 may keep the digits
// of a blank value, RINEX 2 has none.
std::string ObsFileGenerator::Fields(const std::string& id, int count) {
    Track& track = tracks_[id];
    if (track.value.size() != size_t(count)) {
        track.value.assign(size_t(count), 0);
        track.rate.assign(size_t(count), 0);
        track.acceleration.assign(size_t(count), 0);
        for (size_t k = 0; k < size_t(count); ++k) {
            track.value[k] = Uniform(-2'000'000'000, 9'000'000'000'000);
            track.rate[k] = Uniform(-800'000, 800'000);
            track.acceleration[k] = Uniform(-40, 40);
        }
    }
    std::string fields;
    for (size_t k = 0; k < size_t(count); ++k) {
        track.rate[k] += track.acceleration[k] + Uniform(-3, 3);
        track.value[k] += track.rate[k];
        if (Chance(0.002)) track.value[k] = Uniform(-999'999'999'999, 9'999'999'999'999);
        const bool blank = Chance(0.08);
        fields += blank ? std::string(14, ' ') : FixedUnits(track.value[k], 3, 14);
        const bool digits = !blank || options_.rinex3;
        fields += digits && Chance(0.03) ? char('0' + Uniform(1, 7)) : ' ';
        fields += digits && Chance(0.7) ? char('0' + Uniform(1, 9)) : ' ';
    }
    return fields;
}
