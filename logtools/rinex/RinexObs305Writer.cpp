#include "logtools/rinex/RinexObs305Writer.h"

#include <algorithm>
#include <cstring>

#include "logtools/rinex/FixedField.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/RinexSignalCodes.h"
#include "logtools/rinex/RinexTime.h"
#include "message/TextHelpers.h"

namespace {

constexpr int kObs305NumberWidth = 14;
constexpr int kObs305ValueWidth = 16;

// A value as F14.3, or blanks when it is absent, no number or too wide for the field.
void PutValue(std::string& out, const RinexValue& value, char lossOfLock, char strength) {
    char field[kObs305ValueWidth];
    if (!value.present || !FormatFixedField<3, kObs305NumberWidth>(value.value, field)) {
        out.append(kObs305ValueWidth, ' ');
        return;
    }
    field[kObs305NumberWidth] = lossOfLock;
    field[kObs305NumberWidth + 1] = strength;
    out.append(field, kObs305ValueWidth);
}

// A digit 1-9, or a blank for 0 (none, or not known).
char DigitOrBlank(int value) { return value > 0 ? char('0' + std::min(value, 9)) : ' '; }

bool HasValue(const SatObservation& sat, const std::vector<RinexObs305Type>& types) {
    for (const RinexObs305Type& type : types) {
        if (size_t(type.slot) < sat.rinexSignals.size() && sat.rinexSignals[size_t(type.slot)].Present())
            return true;
    }
    return false;
}

// RINEX 3 loss-of-lock bits of each present phase: bit 0 as the RINEX 2 rule sets it, bit 1 when
// a half cycle may have slipped.
void UpdateLossOfLock(SatObservation& sat, double now, double interval) {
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
            if (number == 0 || !HasValue(observation, types)) continue;
            listed_.push_back({&observation, system, number});
        }
    }
}

void RinexObs305Writer::PutEpochLine(const RinexEpoch& epoch) {
    RinexCalendar time;
    RinexGpsToCalendar(epoch.week, epoch.seconds, time);
    char seconds[11];
    // Seconds of a minute always fit F11.7.
    if (!FormatFixedField<7, 11>(time.seconds, seconds)) std::memset(seconds, ' ', sizeof seconds);
    text_ +=
        FormatString("> %04d %02d %02d %02d %02d", time.year, time.month, time.day, time.hour, time.minute);
    text_.append(seconds, sizeof seconds);
    // Epoch flag 0: the epochs hold observations only. No receiver clock offset is known.
    text_ += FormatString("  0%3d\n", int(listed_.size()));
}

void RinexObs305Writer::PutSatellite(const ListedSatellite& entry) {
    const SatObservation& sat = *entry.observation;
    text_ += FormatString("%c%02d", RinexSystemLetter(entry.system), entry.number);
    for (const RinexObs305Type& type : types_[size_t(entry.system)]) {
        if (size_t(type.slot) >= sat.rinexSignals.size()) {
            text_.append(kObs305ValueWidth, ' ');
            continue;
        }
        const RinexSignalObservation& signal = sat.rinexSignals[size_t(type.slot)];
        const char strength = DigitOrBlank(RinexSignalStrengthIndicator(signal.strength.value));
        switch (type.kind) {
            case 'C':
                PutValue(text_, signal.range, ' ', strength);
                break;
            case 'L':
                PutValue(text_, signal.phase, DigitOrBlank(signal.lossOfLock), strength);
                break;
            case 'D':
                PutValue(text_, signal.doppler, ' ', strength);
                break;
            default:
                PutValue(text_, signal.strength, ' ', ' ');
                break;
        }
    }
    text_ += '\n';
}

bool RinexObs305Writer::WriteEpoch(FILE* obs, const RinexHeaderInfo& header, RinexEpoch& epoch,
                                   const RinexObsOptions& options) {
    if (!typesTaken_) TakeTypes(header);
    CollectSatellites(header, epoch, options);
    if (listed_.empty()) return true;
    text_.clear();
    PutEpochLine(epoch);
    for (const ListedSatellite& entry : listed_) {
        UpdateLossOfLock(*entry.observation, epoch.seconds, header.interval);
        PutSatellite(entry);
    }
    return WriteTextMode(obs, text_);
}
