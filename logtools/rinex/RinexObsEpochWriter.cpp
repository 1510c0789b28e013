#include "logtools/rinex/RinexObsEpochWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "logtools/rinex/FixedField.h"
#include "logtools/rinex/RinexLossOfLock.h"
#include "logtools/rinex/RinexWrittenTypes.h"
#include "logtools/rinex/RinexSatelliteListing.h"
#include "logtools/rinex/RinexTime.h"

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

// A whole number right-aligned in width columns, as "%<width>d" writes it (at least one digit;
// precision digits at least, as "%<width>.<precision>d").
char* PutInt(char* out, int value, int width, int precision = 1) {
    char digits[16];
    int count = 0;
    const bool negative = value < 0;
    unsigned magnitude = negative ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[count++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 || count < precision);
    if (negative) digits[count++] = '-';
    for (int i = count; i < width; ++i) *out++ = ' ';
    while (count > 0) *out++ = digits[--count];
    return out;
}

void UpdateLossOfLock(SatObservation& sat, bool dualFrequency, double now, double interval) {
    sat.l1LossOfLock = RinexPhaseLossOfLock(sat.l1.present, sat.l1SlipCount, sat.l1LastSlipCount,
                                            sat.l1LastTime, now, interval);
    if (dualFrequency) {
        sat.l2LossOfLock = RinexPhaseLossOfLock(sat.l2.present, sat.l2SlipCount, sat.l2LastSlipCount,
                                                sat.l2LastTime, now, interval);
    }
}

char* PutBlank(char* out) {
    std::memset(out, ' ', kValueWidth);
    return out + kValueWidth;
}

char Digit(int value) { return char('0' + std::clamp(value, 0, 9)); }

// How the column of a type is written: its value, whether the satellite needs the second frequency
// and the job Doppler for it, and whose digits follow the number (a code has two blanks).
struct Column {
    RinexValue SatObservation::*value;
    bool secondFrequency;
    bool doppler;
    enum Digits : uint8_t { kBlanks, kL1Digits, kL2Digits } digits;
};

// By type code: C1, C2, L1, L2, P2, P1, D1, D2. Looked up in a table rather than switched on, so
// the record of a satellite is one pattern of predictable tests.
constexpr Column kColumns[kObsD2 + 1] = {
    {&SatObservation::c1, false, false, Column::kBlanks},
    {&SatObservation::c2, true, false, Column::kBlanks},
    {&SatObservation::l1, false, false, Column::kL1Digits},
    {&SatObservation::l2, true, false, Column::kL2Digits},
    {&SatObservation::p2, true, false, Column::kBlanks},
    {&SatObservation::p1, true, false, Column::kBlanks},
    {&SatObservation::d1, false, true, Column::kL1Digits},
    {&SatObservation::d2, true, true, Column::kL2Digits},
};

char* PutObservation(char* out, const SatObservation& sat, const Column& column, bool dual, bool doppler) {
    const RinexValue& value = sat.*column.value;
    const bool allowed = (dual || !column.secondFrequency) && (doppler || !column.doppler);
    if (!allowed || !value.present || !FormatFixedField<kDecimals, kNumberWidth>(value.value, out))
        return PutBlank(out);
    if (column.digits == Column::kBlanks) {
        out[kNumberWidth] = ' ';
        out[kNumberWidth + 1] = ' ';
    } else {
        const bool l1 = column.digits == Column::kL1Digits;
        out[kNumberWidth] = Digit(l1 ? sat.l1LossOfLock : sat.l2LossOfLock);
        out[kNumberWidth + 1] = Digit(l1 ? sat.l1Strength : sat.l2Strength);
    }
    return out + kValueWidth;
}

}  // namespace

// Satellites with C1, in list order (G, R, S, C, E, J). With ephemeris-only, every system but SBAS
// keeps the satellites of its ephemeris set. Ids that RINEX 2 cannot show in two digits are left out.
void RinexObsEpochWriter::CollectSatellites(const RinexHeaderInfo& header, RinexEpoch& epoch,
                                            const RinexObsOptions& options) {
    listed_.clear();
    for (int system = 0; system < kRinexSystemCount; ++system) {
        const std::set<int>* ephemeris = options.ephemerisOnly ? header.Ephemeris(system) : nullptr;
        for (auto& [key, observation] : epoch.Map(system)) {
            if (!observation.c1.present) continue;
            if (ephemeris != nullptr && ephemeris->count(key.number) == 0) continue;
            const int number = RinexListedNumber(key);
            if (number == 0) continue;
            listed_.push_back({&observation, system != kRinexSbas, RinexSystemLetter(system), number});
        }
    }
}

char* RinexObsEpochWriter::PutEpochLine(char* out, const RinexEpoch& epoch) const {
    RinexCalendar time;
    RinexGpsToCalendar(epoch.week, epoch.seconds, time);
    out = PutLineEnd(out);
    out = PutInt(out, time.year % 100, 3, 2);
    out = PutInt(out, time.month, 3);
    out = PutInt(out, time.day, 3);
    out = PutInt(out, time.hour, 3);
    out = PutInt(out, time.minute, 3);
    if (!FormatFixedField<7, 11>(time.seconds, out)) {
        // Wider than its field: printf would widen it; seconds of a minute never are.
        std::memset(out, ' ', 11);
    }
    out += 11;
    out = PutInt(out, 0, 3);
    out = PutInt(out, int(listed_.size()), 3);
    for (size_t i = 0; i < listed_.size(); ++i) {
        if (i > 0 && i % kSatellitesPerLine == 0) {
            out = PutLineEnd(out);
            std::memset(out, ' ', kContinuationIndent);
            out += kContinuationIndent;
        }
        const int number = listed_[i].number;
        *out++ = listed_[i].letter;
        *out++ = number >= 10 ? char('0' + number / 10) : ' ';
        *out++ = char('0' + number % 10);
    }
    return out;
}

char* RinexObsEpochWriter::PutRecord(char* out, const ListedSatellite& entry, bool doppler) const {
    const SatObservation& sat = *entry.observation;
    for (int i = 0; i < typeCount_; ++i) {
        if (i % kValuesPerLine == 0) out = PutLineEnd(out);
        out = PutObservation(out, sat, kColumns[types_[i]], entry.dualFrequency, doppler);
    }
    return out;
}

bool RinexObsEpochWriter::Write(FILE* obs, const RinexHeaderInfo& header, RinexEpoch& epoch,
                                const RinexObsOptions& options) {
    CollectSatellites(header, epoch, options);
    if (listed_.empty()) return true;
    typeCount_ = RinexWrittenTypes(header, types_);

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
        UpdateLossOfLock(*entry.observation, entry.dualFrequency, epoch.seconds, header.interval);
        out = PutRecord(out, entry, options.doppler);
    }
    const size_t length = size_t(out - begin);
    return std::fwrite(begin, 1, length, obs) == length;
}
