#include "logtools/rinex/RinexObsEpochWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "logtools/rinex/FixedField.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/RinexSatelliteListing.h"
#include "logtools/rinex/RinexStrength.h"
#include "logtools/rinex/RinexWrittenTypes.h"

namespace {

constexpr int kSatellitesPerLine = 12;
constexpr int kContinuationIndent = 32;
constexpr int kValuesPerLine = 5;
constexpr int kValueWidth = 16;
constexpr int kNumberWidth = 14;
constexpr int kDecimals = 3;
// The epoch line before its satellite list: five 3-column fields, 11 for the seconds, two more.
constexpr int kEpochLineHead = 5 * 3 + 11 + 3 + 3;

char* PutLineEnd(char* out) {
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// A whole number right-aligned in three columns, as "%3d" writes it ("%3.2d" with twoDigits); one
// of more than three digits takes the columns it needs.
char* PutThreeColumns(char* out, int value, bool twoDigits = false) {
    if (value >= 0 && value <= 999) {
        out[0] = value >= 100 ? char('0' + value / 100) : ' ';
        out[1] = value >= 10 || twoDigits ? char('0' + value / 10 % 10) : ' ';
        out[2] = char('0' + value % 10);
        return out + 3;
    }
    char digits[16];
    int count = 0;
    const bool negative = value < 0;
    unsigned magnitude = negative ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) digits[count++] = '-';
    for (int i = count; i < 3; ++i) *out++ = ' ';
    while (count > 0) *out++ = digits[--count];
    return out;
}

// The decoder's C/N0 is a float: the digit of the same float the frame held.
int Strength(const SignalMeasurement* measurement) {
    return measurement != nullptr && measurement->cn0DbHz ? CnoToStrengthIndex(float(*measurement->cn0DbHz))
                                                          : 0;
}

char* PutBlank(char* out) {
    std::memset(out, ' ', kValueWidth);
    return out + kValueWidth;
}

// The digit of 0..9: loss-of-lock digits are 0 or 1, strength digits 0..9 by construction.
char Digit(int value) { return char('0' + value); }

// How the column of a type is written: the value it reads of its measurement, whether the
// satellite needs the second frequency and the job Doppler for it, and whose digits follow the
// number (a code has two blanks).
struct Column {
    std::optional<double> SignalMeasurement::*value;
    bool secondFrequency;
    bool doppler;
    enum Digits : int8_t { kBlanks = -1, kL1Digits = 0, kL2Digits = 1 } digits;
};

// By type code: C1, C2, L1, L2, P2, P1, D1, D2. Looked up in a table rather than switched on, so
// the record of a satellite is one pattern of predictable tests.
constexpr Column kColumns[kObsD2 + 1] = {
    {&SignalMeasurement::pseudorangeM, false, false, Column::kBlanks},
    {&SignalMeasurement::pseudorangeM, true, false, Column::kBlanks},
    {&SignalMeasurement::carrierPhaseCycles, false, false, Column::kL1Digits},
    {&SignalMeasurement::carrierPhaseCycles, true, false, Column::kL2Digits},
    {&SignalMeasurement::pseudorangeM, true, false, Column::kBlanks},
    {&SignalMeasurement::pseudorangeM, true, false, Column::kBlanks},
    {&SignalMeasurement::dopplerHz, false, true, Column::kL1Digits},
    {&SignalMeasurement::dopplerHz, true, true, Column::kL2Digits},
};

}  // namespace

// Satellites with C1, in list order (G, R, S, C, E, J). With ephemeris-only, every system but SBAS
// keeps the satellites of its ephemeris set. Ids that RINEX 2 cannot show in two digits are left out.
void RinexObsEpochWriter::CollectSatellites(const RinexHeaderInfo& header, const RinexEpochView& epoch,
                                            const RinexObsOptions& options) {
    listed_.clear();
    for (const auto& [key, satellite] : epoch.satellites) {
        if (satellite.byType[kObsC1] == nullptr) continue;
        const int system = key.system;
        const std::set<int>* ephemeris = options.ephemerisOnly ? header.Ephemeris(system) : nullptr;
        if (ephemeris != nullptr && ephemeris->count(key.number) == 0) continue;
        const int number = RinexListedNumber(key);
        if (number == 0) continue;
        listed_.push_back({&satellite, system != kRinexSbas, RinexSystemLetter(system), number});
    }
}

char* RinexObsEpochWriter::PutEpochLine(char* out, const RinexEpochView& epoch) {
    bool minuteChanged = false;
    const RinexCalendar& time = minutes_.Of(epoch.week, epoch.seconds, minuteChanged);
    if (minuteChanged) {
        char* text = minuteText_;
        text = PutThreeColumns(text, time.year % 100, true);
        text = PutThreeColumns(text, time.month);
        text = PutThreeColumns(text, time.day);
        text = PutThreeColumns(text, time.hour);
        text = PutThreeColumns(text, time.minute);
        minuteLength_ = size_t(text - minuteText_);
    }
    out = PutLineEnd(out);
    std::memcpy(out, minuteText_, minuteLength_);
    out += minuteLength_;
    // Blank if wider than its field (printf would widen it); seconds of a minute never are.
    std::memcpy(out, minutes_.SecondsField(), 11);
    out += 11;
    out = PutThreeColumns(out, 0);
    out = PutThreeColumns(out, int(listed_.size()));
    int onLine = 0;
    for (const ListedSatellite& entry : listed_) {
        if (onLine == kSatellitesPerLine) {
            out = PutLineEnd(out);
            std::memset(out, ' ', kContinuationIndent);
            out += kContinuationIndent;
            onLine = 0;
        }
        ++onLine;
        out[0] = entry.letter;
        std::memcpy(out + 1, fixed_field::kDigitPairs + 2 * entry.number, 2);  // 1..99
        if (entry.number < 10) out[1] = ' ';
        out += 3;
    }
    return out;
}

// Each type's column for either kind of satellite, as the job writes it: a second-frequency type is
// blank for a satellite of one frequency, a Doppler without the job's Doppler.
void RinexObsEpochWriter::TakeTypes(const RinexHeaderInfo& header, bool doppler) {
    int types[kObsD2 + 1] = {};
    const int count = RinexWrittenTypes(header, types);
    if (typesTaken_ && count == typeCount_ && std::equal(types, types + count, types_) && doppler == doppler_)
        return;
    std::copy(std::begin(types), std::end(types), std::begin(types_));
    typeCount_ = count;
    doppler_ = doppler;
    typesTaken_ = true;
    for (int dual = 0; dual < 2; ++dual) {
        std::vector<RecordColumn>& columns = columns_[dual];
        columns.clear();
        for (int i = 0; i < typeCount_; ++i) {
            const Column& column = kColumns[types_[i]];
            const bool allowed = (dual != 0 || !column.secondFrequency) && (doppler || !column.doppler);
            columns.push_back({types_[i], allowed ? column.value : nullptr, int(column.digits) + 1,
                               i % kValuesPerLine == 0});
        }
    }
}

// The loss-of-lock digit of each phase (an SBAS satellite's first only: its second frequency is
// never written, nor remembered) and the strength digits come first, then the values.
// Inlined into the epoch's loop over its satellites: no call per record.
[[gnu::always_inline]] inline char* RinexObsEpochWriter::PutRecord(char* out, const ListedSatellite& entry,
                                                                   RinexPhaseMemory& phases, double now,
                                                                   double interval) const {
    const RinexSatelliteView& sat = *entry.satellite;
    RinexPhaseMemory::SatellitePhases memory = phases.PhasesOf(sat.key);
    const auto phaseLossOfLock = [&](int frequency, const SignalMeasurement* phase) {
        const bool present = phase != nullptr && phase->carrierPhaseCycles.has_value();
        return memory.LossOfLock(frequency, present, present ? static_cast<uint8_t>(phase->slipCount) : 0,
                                 now, interval);
    };
    const int lossOfLock[2] = {phaseLossOfLock(0, sat.byType[kObsL1]),
                               entry.dualFrequency ? phaseLossOfLock(1, sat.byType[kObsL2]) : 0};
    const char digits[3][2] = {{' ', ' '},
                               {Digit(lossOfLock[0]), Digit(Strength(sat.byType[kObsL1]))},
                               {Digit(lossOfLock[1]), Digit(Strength(sat.byType[kObsL2]))}};
    for (const RecordColumn& column : columns_[entry.dualFrequency ? 1 : 0]) {
        if (column.lineStart) out = PutLineEnd(out);
        const SignalMeasurement* measurement = sat.byType[column.type];
        if (column.value == nullptr || measurement == nullptr) {
            out = PutBlank(out);
            continue;
        }
        const std::optional<double>& value = measurement->*column.value;
        if (!value || !FormatFixedField<kDecimals, kNumberWidth>(*value, out)) {
            out = PutBlank(out);
            continue;
        }
        std::memcpy(out + kNumberWidth, digits[column.digits], 2);
        out += kValueWidth;
    }
    return out;
}

bool RinexObsEpochWriter::Write(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
                                RinexPhaseMemory& phases, const RinexObsOptions& options) {
    CollectSatellites(header, epoch, options);
    if (listed_.empty()) return true;
    TakeTypes(header, options.doppler);

    const size_t satellites = listed_.size();
    const size_t listLines = (satellites + kSatellitesPerLine - 1) / kSatellitesPerLine;
    const size_t recordLines = size_t(typeCount_ + kValuesPerLine - 1) / kValuesPerLine;
    const size_t bound = 2 + kEpochLineHead + listLines * (2 + kContinuationIndent) + satellites * 3 +
                         satellites * (recordLines * 2 + size_t(typeCount_) * kValueWidth);
    if (text_.size() < bound) text_.resize(bound);

    // The whole epoch is built first and written at once.
    char* const begin = text_.data();
    char* out = PutEpochLine(begin, epoch);
    for (const ListedSatellite& entry : listed_) {
        out = PutRecord(out, entry, phases, epoch.seconds, header.interval);
    }
    const size_t length = size_t(out - begin);
    // Only the writing thread uses the stream: stdio's lock is not taken for each epoch.
    return fwrite_unlocked(begin, 1, length, obs) == length;
}
