#include "logtools/rinex/RinexObs305Writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "logtools/rinex/FixedField.h"
#include "logtools/rinex/RinexLossOfLock.h"
#include "logtools/rinex/RinexSatelliteListing.h"
#include "logtools/rinex/RinexTime.h"
#include "message/GnssSignalTable.h"

namespace {

constexpr int kObs305NumberWidth = 14;
constexpr int kObs305ValueWidth = 16;
// The epoch line: "> yyyy mm dd hh mm", F11.7 seconds, two blanks, the flag, three for the count.
constexpr size_t kObs305EpochLineLength = 18 + 11 + 2 + 1 + 3;

char* EndObs305Line(char* out) {
    *out++ = '\n';
    return out;
}

// Two digits of 0..99, with a leading zero.
char* PutZeroPaddedPair(char* out, int value) {
    *out++ = char('0' + value / 10 % 10);
    *out++ = char('0' + value % 10);
    return out;
}

// A value as F14.3, or blanks when it is absent, no number or too wide for the field. Compact
// RINEX keeps numbers, not their text: a value under 1 is written as the reference restorer gives
// it back, without the zero before the point (".125", "-.125"), and one that rounds to zero as
// ".000", never with a sign it could not give back.
char* PutObs305Value(char* out, const RinexValue& value, char lossOfLock, char strength) {
    const double number = std::fabs(value.value) < 0.0005 ? 0.0 : value.value;
    if (!value.present || !FormatFixedField<3, kObs305NumberWidth>(number, out)) {
        std::memset(out, ' ', kObs305ValueWidth);
        return out + kObs305ValueWidth;
    }
    constexpr size_t kUnits = kObs305NumberWidth - 5;  // the digit before the point
    if (out[kUnits] == '0' && (out[kUnits - 1] == ' ' || out[kUnits - 1] == '-')) {
        out[kUnits] = out[kUnits - 1];
        out[kUnits - 1] = ' ';
    }
    out[kObs305NumberWidth] = lossOfLock;
    out[kObs305NumberWidth + 1] = strength;
    return out + kObs305ValueWidth;
}

// A digit 1-9, or a blank for 0 (none, or not known).
char Obs305Digit(int value) { return value > 0 ? char('0' + std::min(value, 9)) : ' '; }

bool HasObs305Value(const SatObservation& sat, const std::vector<RinexObs305Type>& types) {
    for (const RinexObs305Type& type : types) {
        if (size_t(type.slot) < sat.rinexSignals.size() && sat.rinexSignals[size_t(type.slot)].Present())
            return true;
    }
    return false;
}

// RINEX 3 loss-of-lock bits of each present phase: bit 0 as the RINEX 2 rule sets it, bit 1 when
// a half cycle may have slipped.
void UpdateSignalLossOfLock(SatObservation& sat, double now, double interval) {
    for (RinexSignalObservation& signal : sat.rinexSignals) {
        const int lost = RinexPhaseLossOfLock(signal.phase.present, signal.slipCount, signal.lastSlipCount,
                                              signal.lastTime, now, interval);
        signal.lossOfLock = lost | (signal.phase.present && signal.halfCycle ? 2 : 0);
    }
}

}  // namespace

bool RinexObs305Writer::WriteHeader(FILE* obs, const RinexHeaderInfo& header) {
    TakeTypes(header);
    return WriteObs305Header(obs, header);
}

bool RinexObs305Writer::Finish(FILE*) { return true; }

void RinexObs305Writer::TakeTypes(const RinexHeaderInfo& header) {
    for (int system = 0; system < kRinexSystemCount; ++system)
        types_[size_t(system)] = RinexObs305Types(header, system);
    typesTaken_ = true;
}

// Satellites with a value of a type their system lists, in key order (G, R, S, C, E, J). With
// ephemeris-only, every system but SBAS keeps the satellites of its ephemeris set.
void RinexObs305Writer::CollectSatellites(const RinexHeaderInfo& header, RinexEpoch& epoch,
                                          const RinexObsOptions& options) {
    listed_.clear();
    for (int system = 0; system < kRinexSystemCount; ++system) {
        const std::vector<RinexObs305Type>& types = types_[size_t(system)];
        if (types.empty()) continue;
        const std::set<int>* ephemeris = options.ephemerisOnly ? header.Ephemeris(system) : nullptr;
        for (auto& [key, observation] : epoch.Map(system)) {
            if (ephemeris != nullptr && ephemeris->count(key.number) == 0) continue;
            const int number = RinexListedNumber(key);
            if (number == 0 || !HasObs305Value(observation, types)) continue;
            listed_.push_back({&observation, system, number});
        }
    }
}

char* RinexObs305Writer::PutEpochLine(char* out, const RinexEpoch& epoch) const {
    RinexCalendar time;
    RinexGpsToCalendar(epoch.week, epoch.seconds, time);
    *out++ = '>';
    *out++ = ' ';
    out = PutZeroPaddedPair(out, time.year / 100);
    out = PutZeroPaddedPair(out, time.year % 100);
    for (const int field : {time.month, time.day, time.hour, time.minute}) {
        *out++ = ' ';
        out = PutZeroPaddedPair(out, field);
    }
    // Seconds of a minute always fit F11.7.
    if (!FormatFixedField<7, 11>(time.seconds, out)) std::memset(out, ' ', 11);
    out += 11;
    // Epoch flag 0: the epochs hold observations only. No receiver clock offset is known.
    std::memcpy(out, "  0", 3);
    out += 3;
    const int count = int(listed_.size());
    *out++ = count >= 100 ? char('0' + count / 100 % 10) : ' ';
    *out++ = count >= 10 ? char('0' + count / 10 % 10) : ' ';
    *out++ = char('0' + count % 10);
    return EndObs305Line(out);
}

char* RinexObs305Writer::PutSatellite(char* out, const ListedSatellite& entry) const {
    const SatObservation& sat = *entry.observation;
    *out++ = RinexSystemLetter(entry.system);
    out = PutZeroPaddedPair(out, entry.number);
    for (const RinexObs305Type& type : types_[size_t(entry.system)]) {
        if (size_t(type.slot) >= sat.rinexSignals.size()) {
            std::memset(out, ' ', kObs305ValueWidth);
            out += kObs305ValueWidth;
            continue;
        }
        const RinexSignalObservation& signal = sat.rinexSignals[size_t(type.slot)];
        const char strength = Obs305Digit(RinexSignalStrengthIndicator(signal.strength.value));
        switch (type.kind) {
            case 'C':
                out = PutObs305Value(out, signal.range, ' ', strength);
                break;
            case 'L':
                out = PutObs305Value(out, signal.phase, Obs305Digit(signal.lossOfLock), strength);
                break;
            case 'D':
                out = PutObs305Value(out, signal.doppler, ' ', strength);
                break;
            default:
                out = PutObs305Value(out, signal.strength, ' ', ' ');
                break;
        }
    }
    return EndObs305Line(out);
}

bool RinexObs305Writer::WriteEpoch(FILE* obs, const RinexHeaderInfo& header, RinexEpoch& epoch,
                                   const RinexObsOptions& options) {
    if (!typesTaken_) TakeTypes(header);
    CollectSatellites(header, epoch, options);
    if (listed_.empty()) return true;

    // The whole epoch is built first and written at once.
    size_t bound = kObs305EpochLineLength + 2;
    for (const ListedSatellite& entry : listed_)
        bound += 3 + types_[size_t(entry.system)].size() * kObs305ValueWidth + 2;
    if (text_.size() < bound) text_.resize(bound);
    char* const begin = text_.data();
    char* out = PutEpochLine(begin, epoch);
    for (const ListedSatellite& entry : listed_) {
        UpdateSignalLossOfLock(*entry.observation, epoch.seconds, header.interval);
        out = PutSatellite(out, entry);
    }
    const size_t length = size_t(out - begin);
    return std::fwrite(begin, 1, length, obs) == length;
}
