#include "logtools/rinex/RinexObs305Writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "logtools/rinex/FixedField.h"
#include "logtools/rinex/RinexObs305Field.h"
#include "logtools/rinex/RinexSatelliteListing.h"
#include "message/GnssSignalTable.h"

namespace {

// The epoch line: "> yyyy mm dd hh mm", F11.7 seconds, two blanks, the flag, three for the count.
constexpr size_t kObs305EpochLineLength = 18 + 11 + 2 + 1 + 3;

char* EndObs305Line(char* out) {
    *out++ = '\n';
    return out;
}

// The last two digits of a number of 0..99 or more, with a leading zero.
char* PutZeroPaddedPair(char* out, int value) {
    std::memcpy(out, fixed_field::kDigitPairs + 2 * (static_cast<unsigned>(value) % 100), 2);
    return out + 2;
}

// A digit 1-9 (of 1..9), or a blank for 0 (none, or not known).
char Obs305Digit(int value) {
    static constexpr char kDigits[] = " 123456789";
    return kDigits[value];
}

}  // namespace

bool RinexObs305Writer::WriteHeader(FILE* obs, const RinexHeaderInfo& header) {
    TakeTypes(header);
    return WriteObs305Header(obs, header);
}

bool RinexObs305Writer::Finish(FILE*) { return true; }

// The types come by signal, each signal's range first (RinexObs305Types).
void RinexObs305Writer::TakeTypes(const RinexHeaderInfo& header) {
    widestRecord_ = 0;
    for (int system = 0; system < kRinexSystemCount; ++system) {
        std::vector<SignalColumns>& signals = signals_[size_t(system)];
        signals.clear();
        for (const RinexObs305Type& type : RinexObs305Types(header, system)) {
            if (signals.empty() || signals.back().slot != type.slot)
                signals.push_back({type.slot, false, false, false, 0});
            SignalColumns& columns = signals.back();
            columns.phase |= type.kind == 'L';
            columns.doppler |= type.kind == 'D';
            columns.strength |= type.kind == 'S';
            columns.width += kObs305ValueWidth;
        }
        size_t recordWidth = 0;
        for (const SignalColumns& columns : signals) recordWidth += size_t(columns.width);
        widestRecord_ = std::max(widestRecord_, recordWidth);
    }
    typesTaken_ = true;
}

// Satellites with a value of a type their system lists, in key order (G, R, S, C, E, J). With
// ephemeris-only, every system but SBAS keeps the satellites of its ephemeris set.
void RinexObs305Writer::CollectSatellites(const RinexHeaderInfo& header, const RinexEpochView& epoch,
                                          const RinexObsOptions& options) {
    listed_.clear();
    for (const auto& [key, satellite] : epoch.satellites) {
        const int system = key.system;
        const std::vector<SignalColumns>& signals = signals_[size_t(system)];
        if (signals.empty()) continue;
        const std::set<int>* ephemeris = options.ephemerisOnly ? header.Ephemeris(system) : nullptr;
        if (ephemeris != nullptr && ephemeris->count(key.number) == 0) continue;
        const int number = RinexListedNumber(key);
        if (number == 0) continue;
        // A plain loop: the system lists a signal or two, too few for a search's set-up to pay.
        for (const SignalColumns& columns : signals) {
            if (satellite.bySlot[columns.slot] != nullptr) {
                listed_.push_back({&satellite, system, number});
                break;
            }
        }
    }
}

char* RinexObs305Writer::PutEpochLine(char* out, const RinexEpochView& epoch) {
    bool minuteChanged = false;
    const RinexCalendar& time = minutes_.Of(epoch.week, epoch.seconds, minuteChanged);
    if (minuteChanged) {
        char* text = minuteText_;
        *text++ = '>';
        *text++ = ' ';
        text = PutZeroPaddedPair(text, time.year / 100);
        text = PutZeroPaddedPair(text, time.year % 100);
        for (const int field : {time.month, time.day, time.hour, time.minute}) {
            *text++ = ' ';
            text = PutZeroPaddedPair(text, field);
        }
    }
    std::memcpy(out, minuteText_, sizeof minuteText_);
    out += sizeof minuteText_;
    // Seconds of a minute always fit F11.7.
    std::memcpy(out, minutes_.SecondsField(), 11);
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

// A signal's range, phase and Doppler carry its strength digit; its phase the loss-of-lock bits:
// bit 0 as the RINEX 2 rule sets it, bit 1 when the receiver marks the phase of reduced quality (a
// half cycle may slip). A listed phase that is not there is forgotten.
// Inlined into the epoch's loop over its satellites: no call per record.
[[gnu::always_inline]] inline char* RinexObs305Writer::PutSatellite(char* out, const ListedSatellite& entry,
                                                                    RinexPhaseMemory& phases, double now,
                                                                    double interval) {
    const RinexSatelliteView& sat = *entry.satellite;
    RinexPhaseMemory::SatellitePhases memory = phases.PhasesOf(sat.key);
    *out++ = RinexSystemLetter(entry.system);
    std::memcpy(out, fixed_field::kDigitPairs + 2 * entry.number, 2);  // 1..99
    out += 2;
    for (const SignalColumns& columns : signals_[size_t(entry.system)]) {
        const SignalMeasurement* signal = sat.bySlot[columns.slot];
        if (signal == nullptr) {
            if (columns.phase) memory.LossOfLock(columns.slot, false, 0, now, interval);
            std::memset(out, ' ', size_t(columns.width));
            out += columns.width;
            continue;
        }
        const char strength = Obs305Digit(RinexSignalStrengthIndicator(signal->cn0DbHz.value_or(0.0)));
        out = PutObs305Value(out, signal->pseudorangeM, ' ', strength);
        if (columns.phase) {
            const bool present = signal->carrierPhaseCycles.has_value();
            const int lost =
                memory.LossOfLock(columns.slot, present,
                                  present ? static_cast<uint8_t>(signal->slipCount) : 0, now, interval) |
                (present && signal->phaseQualityLow ? 2 : 0);
            out = PutObs305Value(out, signal->carrierPhaseCycles, Obs305Digit(lost), strength);
        }
        if (columns.doppler) out = PutObs305Value(out, signal->dopplerHz, ' ', strength);
        if (columns.strength) out = strengthFields_.Put(out, signal->cn0DbHz);
    }
    return EndObs305Line(out);
}

bool RinexObs305Writer::WriteEpoch(FILE* obs, const RinexHeaderInfo& header, const RinexEpochView& epoch,
                                   RinexPhaseMemory& phases, const RinexObsOptions& options) {
    if (!typesTaken_) TakeTypes(header);
    CollectSatellites(header, epoch, options);
    if (listed_.empty()) return true;

    // The whole epoch is built first and written at once.
    size_t bound = kObs305EpochLineLength + 2;
    bound += listed_.size() * (3 + widestRecord_ + 2);
    if (text_.size() < bound) text_.resize(bound);
    char* const begin = text_.data();
    char* out = PutEpochLine(begin, epoch);
    for (const ListedSatellite& entry : listed_) {
        out = PutSatellite(out, entry, phases, epoch.seconds, header.interval);
    }
    const size_t length = size_t(out - begin);
    // Only the writing thread uses the stream: stdio's lock is not taken for each epoch.
    return fwrite_unlocked(begin, 1, length, obs) == length;
}
