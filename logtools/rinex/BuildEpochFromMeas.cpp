#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexObsWriter.h"
#include "logtools/rinex/RinexProgramPolicy.h"
#include "message/CZephMEAS1B.h"
#include "message/GnssSignalTable.h"
#include "message/GpsTime.h"
#include "message/MeasTypeIndex.h"
#include "message/MeasurementsFromMeas.h"
#include "message/ReceiverMeasurements.h"

namespace {

constexpr uint32_t kMillisecondsPerWeek = 604800000;

// The parts of a satellite's record a measurement fills, as bits: a fill is a set of independent
// tests rather than a jump, which the records' repeating order of types would keep mispredicting.
enum FillPart : uint8_t {
    kFillC1 = 1 << 0,
    kFillL1 = 1 << 1,  // L1, D1, the L1 slip counter and strength
    kFillP1 = 1 << 2,  // P1 and its strength
    kFillP2 = 1 << 3,
    kFillL2 = 1 << 4,      // L2, D2, the L2 slip counter and strength
    kFillC2 = 1 << 5,      // C2 and its strength, RINEX 2.11 only
    kFillC2Mark = 1 << 6,  // C2 and its strength, marked absent for RINEX 2.10
};

// What a measurement fills in its satellite's record: a set of FillParts.
using Fill = uint8_t;
constexpr Fill kFirstFrequency = kFillC1 | kFillL1;
constexpr Fill kP1 = kFillP1;
constexpr Fill kSecondFrequency = kFillP2 | kFillL2;
constexpr Fill kC2 = kFillC2;
constexpr Fill kC2AndPhase = kFillC2Mark | kFillL2;
constexpr Fill kP2 = kFillP2;

struct FillRule {
    uint8_t constellation;
    uint8_t measType;
    Fill fill;
    bool observes;  // makes the epoch count as observed
};

// GPS, GLONASS and SBAS, then the further systems of the decoders that give them. Galileo and BeiDou types
// are those of the decoder's form-1 (Galileo, GPS-like) and form-2 (BeiDou) signals; the other types of a
// system fill nothing. QZSS: L1 C/A (type 28) as GPS C/A; L2 with the civil code (type 31, band 1 code 0 as
// GPS C2) as C2 with the L2 phase and Doppler, since QZSS sends no P code. L1C (29, 30), the second L2 code
// (32) and L5 (33, 34) have no RINEX 2 type here.
constexpr FillRule kRules[] = {
    {kRinexConstGps, 0, kFirstFrequency, true},
    {kRinexConstGps, 1, kP1, false},
    {kRinexConstGps, 2, kSecondFrequency, false},
    {kRinexConstGps, 3, kC2, false},
    {kRinexConstGlonass, 6, kFirstFrequency, false},
    {kRinexConstGlonass, 7, kC2AndPhase, false},
    {kRinexConstGlonass, 8, kP1, false},
    {kRinexConstGlonass, 9, kP2, false},
    {kRinexConstSbas, 0, kFirstFrequency, false},

    {kRinexConstGalileo, 0, kFirstFrequency, true},
    {kRinexConstGalileo, 4, kSecondFrequency, false},
    {kRinexConstGalileo, 5, kP1, false},
    {kRinexConstGalileo, 25, kC2, false},
    {kRinexConstBeidou, 22, kFirstFrequency, true},
    {kRinexConstBeidou, 23, kP1, false},
    {kRinexConstBeidou, 24, kSecondFrequency, false},
    {kRinexConstBeidou, 25, kC2, false},
    {kRinexConstQzss, 28, kFirstFrequency, true},
    {kRinexConstQzss, 31, kC2AndPhase, false},
};

// The rule of each constellation and measurement type.
constexpr MeasTypeIndex kRuleIndex(kRules);

// What the program reads of a measurement message, asked once per message: the constellations
// it measures as bits by constellation number, and how it files QZSS.
struct ProgramReading {
    explicit ProgramReading(const RinexProgramPolicy& program)
        : qzssPrnsAsQzss(program.FilesQzssPrnsAsQzss()) {
        for (int constellation = 0; constellation < kRinexSystemCount; ++constellation) {
            if (program.MeasuresConstellation(constellation)) constellations |= 1u << constellation;
        }
    }

    bool Measures(unsigned constellation) const {
        return constellation < kRinexSystemCount && ((constellations >> constellation) & 1u) != 0;
    }

    unsigned constellations = 0;
    bool qzssPrnsAsQzss;
};

const FillRule* RuleOf(const MeasBlock& block, const ProgramReading& reading) {
    const unsigned constellation = block.GetConstType();
    const unsigned measType = block.GetMeasType();
    if (!reading.Measures(constellation)) return nullptr;
    return kRuleIndex.Find(int(constellation), int(measType));
}

// The satellite a record belongs to: a program may file the QZSS PRNs 193-197, which a GPS or
// QZSS record may carry, as QZSS 1-5, the numbers RINEX 2 lists them under.
SatelliteKey KeyOf(uint8_t number, int system, const ProgramReading& reading) {
    SatelliteKey key{number, static_cast<uint8_t>(system)};
    if (reading.qzssPrnsAsQzss && (system == kRinexGps || system == kRinexQzss)) {
        const int qzss = RinexQzssNumber(key.number);
        if (qzss != key.number) key = {static_cast<uint8_t>(qzss), kRinexQzss};
    }
    return key;
}

void Set(RinexValue& target, const std::optional<double>& value) {
    target.present = value.has_value();
    target.value = value.value_or(0.0);
}

// The decoder's C/N0 is a float: the digit of the same float the frame held.
uint8_t Strength(const SignalMeasurement& signal) {
    return signal.cn0DbHz ? static_cast<uint8_t>(CnoToStrengthIndex(float(*signal.cn0DbHz))) : 0;
}

// Every presence mark goes at each message, so a signal that stops arriving is never written
// with an older epoch's value.
void ClearMarks(SatObservationMap& satellites) {
    for (auto& entry : satellites) {
        SatObservation& sat = entry.second;
        sat.c1.present = sat.p1.present = sat.l1.present = sat.d1.present = false;
        sat.c2.present = sat.p2.present = sat.l2.present = sat.d2.present = false;
        for (RinexSignalObservation& signal : sat.rinexSignals) {
            signal.range.present = signal.phase.present = signal.doppler.present = signal.strength.present =
                false;
        }
    }
}

// The RINEX 2 types take the measurement's values as they are: none of the types with a rule is
// decoded on a neighbouring band's carrier, so its phase and Doppler are the decoder's.
void Apply(Fill fill, SatObservation& sat, const SignalMeasurement& signal, bool rinex211) {
    const uint8_t strength = Strength(signal);
    const auto slips = static_cast<uint8_t>(signal.slipCount);
    if (fill & kFillC1) Set(sat.c1, signal.pseudorangeM);
    if (fill & kFillL1) {
        Set(sat.l1, signal.carrierPhaseCycles);
        Set(sat.d1, signal.dopplerHz);
        sat.l1SlipCount = slips;
        sat.l1Strength = strength;
    }
    if (fill & kFillP1) {
        Set(sat.p1, signal.pseudorangeM);
        sat.p1Strength = strength;
    }
    if (fill & kFillP2) Set(sat.p2, signal.pseudorangeM);
    if (fill & kFillL2) {
        Set(sat.l2, signal.carrierPhaseCycles);
        Set(sat.d2, signal.dopplerHz);
        sat.l2SlipCount = slips;
        sat.l2Strength = strength;
    }
    if ((fill & kFillC2) && rinex211) {
        Set(sat.c2, signal.pseudorangeM);
        sat.c2Strength = strength;
    }
    if (fill & kFillC2Mark) {
        Set(sat.c2, rinex211 ? signal.pseudorangeM : std::nullopt);
        sat.c2Strength = strength;
    }
}

// Apply's presence marks alone, as bits by RinexObsType code: what the fill leaves of types.
unsigned PresenceAfter(Fill fill, unsigned types, const MeasBlock& block, bool rinex211) {
    const auto mark = [&types](int type, bool present) {
        types = present ? types | (1u << type) : types & ~(1u << type);
    };
    const bool range = block.GetPrValid() != 0;
    if (fill & kFillC1) mark(kObsC1, range);
    if (fill & kFillL1) {
        mark(kObsL1, block.GetCpValid() != 0);
        mark(kObsD1, block.GetDpValid() != 0);
    }
    if (fill & kFillP1) mark(kObsP1, range);
    if (fill & kFillP2) mark(kObsP2, range);
    if (fill & kFillL2) {
        mark(kObsL2, block.GetCpValid() != 0);
        mark(kObsD2, block.GetDpValid() != 0);
    }
    if ((fill & kFillC2) && rinex211) mark(kObsC2, range);
    if (fill & kFillC2Mark) mark(kObsC2, rinex211 && range);
    return types;
}

// A time of week past the week's end moves into the following week(s).
void TakeEpochTime(const CZephMEAS1B& meas, const RinexProgramPolicy& program, uint16_t& week,
                   double& seconds) {
    const uint32_t towMs = meas.GetTowMs();
    const int frameWeek = program.FrameWeek(meas.GetWeek());
    week = static_cast<uint16_t>(frameWeek + towMs / kMillisecondsPerWeek);
    seconds = (towMs % kMillisecondsPerWeek) / 1000.0;
}

// SBAS keeps a satellite with C1 or L1, every other system one with a code or phase on either
// frequency; any system one with a RINEX 3 signal.
void RemoveUnobserved(SatObservationMap& satellites, bool dualFrequency) {
    for (auto it = satellites.begin(); it != satellites.end();) {
        const SatObservation& sat = it->second;
        const bool observed =
            sat.c1.present || sat.l1.present || (dualFrequency && (sat.c2.present || sat.l2.present)) ||
            std::any_of(sat.rinexSignals.begin(), sat.rinexSignals.end(),
                        [](const RinexSignalObservation& signal) { return signal.Present(); });
        it = observed ? std::next(it) : satellites.erase(it);
    }
}

// The RINEX 3 signal of a record of a constellation the program measures.
const GnssSignalRow* SignalOf(const MeasBlock& block, const ProgramReading& reading) {
    const unsigned constellation = block.GetConstType();
    if (!reading.Measures(constellation)) return nullptr;
    return GnssSignalOf(int(constellation), block.GetMeasType());
}

// Every value of the measurement, which is on the signal's own carrier already; the slip counter
// for the writer's loss-of-lock rule, which is the one of the RINEX 2 phases.
void ApplySignal(SatObservation& sat, int slot, const SignalMeasurement& measurement) {
    const size_t slots = size_t(GnssSignalSlotCount(sat.key.system));
    if (sat.rinexSignals.size() < slots) sat.rinexSignals.resize(slots);
    RinexSignalObservation& signal = sat.rinexSignals[size_t(slot)];
    Set(signal.range, measurement.pseudorangeM);
    Set(signal.phase, measurement.carrierPhaseCycles);
    Set(signal.doppler, measurement.dopplerHz);
    Set(signal.strength, measurement.cn0DbHz);
    signal.slipCount = static_cast<uint8_t>(measurement.slipCount);
    signal.halfCycle = measurement.phaseQualityLow;
}

// Fills the records from the measurements' signals, by the program's rules: every presence mark
// goes first, and a satellite no signal observed any longer goes after.
void FillRecords(const ReceiverMeasurements& measurements, bool rinex211, RinexEpoch& epoch,
                 const ProgramReading& reading, bool allSignals) {
    epoch.hasObservations = measurements.observed;
    for (int system = 0; system < kRinexSystemCount; ++system) ClearMarks(epoch.Map(system));

    SatObservation* last = nullptr;
    for (const SignalMeasurement& measurement : measurements.bySignal) {
        // A number 0 cannot be listed in a record, nor a number past a record's byte.
        if (!measurement.pseudorangeM || measurement.prn <= 0 || measurement.prn > UINT8_MAX) continue;
        const int constellation = ConstellationOfGnssSystem(measurement.system);
        if (constellation < 0 || !reading.Measures(unsigned(constellation))) continue;
        const FillRule* rule = kRuleIndex.Find(constellation, measurement.measurementType);
        const GnssSignalRow* signal = allSignals ? measurement.signal : nullptr;
        if (rule == nullptr && signal == nullptr) continue;
        const SatelliteKey key =
            KeyOf(static_cast<uint8_t>(measurement.prn), RinexSystemOfConstellation(constellation), reading);
        const int slot = signal == nullptr ? -1 : GnssSignalSlotOf(*signal, key.system);
        if (rule == nullptr && slot < 0) continue;
        // A satellite's signals come together: the record looked up last is nearly always the one.
        // It stays in place until a look-up for another satellite, which may insert.
        if (last == nullptr || !(last->key == key)) {
            last = &epoch.Map(key.system)[key];
            last->key = key;
        }
        SatObservation& sat = *last;
        if (rule != nullptr) {
            Apply(rule->fill, sat, measurement, rinex211);
            if (rule->observes) epoch.hasObservations = true;
        }
        if (slot >= 0) {
            ApplySignal(sat, slot, measurement);
            if (signal->observes) epoch.hasObservations = true;
        }
    }

    for (int system = 0; system < kRinexSystemCount; ++system) {
        RemoveUnobserved(epoch.Map(system), system != kRinexSbas);
    }
}

}  // namespace

void BuildEpochFromMeas(const CZephMEAS1B& meas, bool rinex211, RinexEpoch& epoch,
                        const RinexProgramPolicy& program, bool allSignals) {
    ReceiverMeasurements measurements;
    BuildEpochFromMeas(meas, measurements, rinex211, epoch, program, allSignals);
}

void BuildEpochFromMeas(const CZephMEAS1B& meas, ReceiverMeasurements& measurements, bool rinex211,
                        RinexEpoch& epoch, const RinexProgramPolicy& program, bool allSignals) {
    TakeEpochTime(meas, program, epoch.week, epoch.seconds);
    MeasurementsFromMeas(meas, measurements);
    FillRecords(measurements, rinex211, epoch, ProgramReading(program), allSignals);
}

void BuildEpochFromBlockMeasurements(const ReceiverMeasurements& measurements, bool rinex211, RinexEpoch& epoch,
                                     const RinexProgramPolicy& program) {
    const GpsTime time = measurements.epoch.value_or(GpsTime{0, 0});
    epoch.week = static_cast<uint16_t>(program.FrameWeek(static_cast<uint16_t>(time.week)));
    epoch.seconds = time.millisecondsOfWeek / 1000.0;
    for (int system = 0; system < kRinexSystemCount; ++system) epoch.Map(system).clear();
    FillRecords(measurements, rinex211, epoch, ProgramReading(program), true);
}

void BuildEpochPresenceFromMeas(const CZephMEAS1B& meas, bool rinex211, RinexEpochPresence& presence,
                                const RinexProgramPolicy& program, bool allSignals) {
    TakeEpochTime(meas, program, presence.week, presence.seconds);
    const ProgramReading reading(program);
    presence.hasObservations = false;
    auto& satellites = presence.satellites;
    satellites.clear();

    const int count = meas.GetNumMeasBlocks();
    const MeasBlock* const blocks = count > 0 ? &meas.GetMeasBlock(0) : nullptr;
    for (const MeasBlock* block = blocks; block != blocks + count; ++block) {
        if (block->GetPrValid() == 0 || block->GetPRN() == 0) continue;
        const FillRule* rule = RuleOf(*block, reading);
        const GnssSignalRow* signal = allSignals ? SignalOf(*block, reading) : nullptr;
        if (rule == nullptr && signal == nullptr) continue;
        const SatelliteKey key =
            KeyOf(block->GetPRN(), RinexSystemOfConstellation(block->GetConstType()), reading);
        const int slot = signal == nullptr ? -1 : GnssSignalSlotOf(*signal, key.system);
        if (rule == nullptr && slot < 0) continue;
        // A satellite's signals come together: its entry is nearly always the last one.
        auto sat = satellites.end();
        if (satellites.empty() || !(satellites.back().key == key)) {
            sat = std::find_if(satellites.begin(), satellites.end(),
                               [key](const RinexEpochPresence::Satellite& s) { return s.key == key; });
            if (sat == satellites.end()) sat = satellites.insert(sat, {key, 0});
        } else {
            sat = satellites.end() - 1;
        }
        if (rule != nullptr) {
            sat->types = PresenceAfter(rule->fill, sat->types, *block, rinex211);
            if (rule->observes) presence.hasObservations = true;
        }
        if (slot >= 0) {
            const auto bit = uint16_t(1u << slot);
            sat->ranges |= bit;     // a record without a range was passed over
            sat->strengths |= bit;  // every record has its C/N0
            if (block->GetCpValid() != 0) sat->phases |= bit;
            if (block->GetDpValid() != 0) sat->dopplers |= bit;
            if (signal->observes) presence.hasObservations = true;
        }
    }

    // RINEX 2 lists a satellite with C1 only; RINEX 3 one with any signal.
    std::erase_if(satellites, [allSignals](const RinexEpochPresence::Satellite& sat) {
        return allSignals ? sat.ranges == 0 : (sat.types & (1u << kObsC1)) == 0;
    });
    std::sort(satellites.begin(), satellites.end(),
              [](const RinexEpochPresence::Satellite& a, const RinexEpochPresence::Satellite& b) {
                  return a.key < b.key;
              });
}

unsigned RinexPresentTypes(const SatObservation& sat) {
    const std::pair<int, const RinexValue*> values[] = {
        {kObsC1, &sat.c1}, {kObsC2, &sat.c2}, {kObsL1, &sat.l1}, {kObsL2, &sat.l2},
        {kObsP2, &sat.p2}, {kObsP1, &sat.p1}, {kObsD1, &sat.d1}, {kObsD2, &sat.d2}};
    unsigned types = 0;
    for (const auto& [type, value] : values) {
        if (value->present) types |= 1u << type;
    }
    return types;
}
