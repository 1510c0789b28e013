#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <vector>

#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/RinexProgramPolicy.h"
#include "message/CZephMEAS1B.h"
#include "message/GnssSignalTable.h"
#include "message/GnssSystem.h"
#include "message/GpsTime.h"
#include "message/MeasTypeIndex.h"
#include "message/MeasurementsFromMeas.h"
#include "message/ReceiverMeasurements.h"

namespace {

constexpr uint32_t kMillisecondsPerWeek = 604800000;

// The RINEX 2 types a measurement gives its satellite, as bits: a fill is a set of independent
// tests rather than a jump, which the satellites' repeating order of types would keep mispredicting.
enum FillPart : uint8_t {
    kFillC1 = 1 << 0,
    kFillL1 = 1 << 1,  // L1 and D1, whose digits are the measurement's
    kFillP1 = 1 << 2,
    kFillP2 = 1 << 3,
    kFillL2 = 1 << 4,      // L2 and D2, whose digits are the measurement's
    kFillC2 = 1 << 5,      // C2, RINEX 2.11 only
    kFillC2Mark = 1 << 6,  // C2, and none for RINEX 2.10
};

// What a measurement gives its satellite: a set of FillParts.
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

// What a measurement type of a constellation gives the view, found once for all: its rule, its
// signal's row and that signal's slot in the constellation's own system (-1: none).
struct TypeReading {
    const FillRule* rule;
    const GnssSignalRow* signal;
    int system;
    int slot;
};

class TypeReadings {
  public:
    static constexpr int kMeasTypeCount = MeasTypeIndex<FillRule, std::size(kRules)>::kMeasTypeCount;

    TypeReadings() {
        for (int constellation = 0; constellation < kRinexSystemCount; ++constellation) {
            for (int measType = 0; measType < kMeasTypeCount; ++measType) {
                TypeReading& reading = of_[constellation][measType];
                reading.rule = kRuleIndex.Find(constellation, measType);
                reading.signal = GnssSignalOf(constellation, measType);
                reading.system = RinexSystemOfConstellation(constellation);
                reading.slot =
                    reading.signal == nullptr ? -1 : GnssSignalSlotOf(*reading.signal, reading.system);
            }
        }
    }

    // Null for numbers out of range.
    const TypeReading* Find(int constellation, int measType) const {
        if (constellation < 0 || constellation >= kRinexSystemCount || measType < 0 ||
            measType >= kMeasTypeCount)
            return nullptr;
        return &of_[constellation][measType];
    }

  private:
    TypeReading of_[kRinexSystemCount][kMeasTypeCount];
};

const TypeReadings& Readings() {
    static const TypeReadings readings;
    return readings;
}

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

// The RINEX 2 types take the measurement's values as they are: none of the types with a rule is
// decoded on a neighbouring band's carrier, so its phase and Doppler are the decoder's. A later
// measurement of the same type takes the type over.
[[gnu::always_inline]] inline void Apply(Fill fill, RinexSatelliteView& sat,
                                         const SignalMeasurement& measurement, bool rinex211) {
    if (fill & kFillC1) sat.byType[kObsC1] = &measurement;
    if (fill & kFillL1) sat.byType[kObsL1] = sat.byType[kObsD1] = &measurement;
    if (fill & kFillP1) sat.byType[kObsP1] = &measurement;
    if (fill & kFillP2) sat.byType[kObsP2] = &measurement;
    if (fill & kFillL2) sat.byType[kObsL2] = sat.byType[kObsD2] = &measurement;
    if ((fill & kFillC2) && rinex211) sat.byType[kObsC2] = &measurement;
    if (fill & kFillC2Mark) sat.byType[kObsC2] = rinex211 ? &measurement : nullptr;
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

// The RINEX 3 signal of a record of a constellation the program measures.
const GnssSignalRow* SignalOf(const MeasBlock& block, const ProgramReading& reading) {
    const unsigned constellation = block.GetConstType();
    if (!reading.Measures(constellation)) return nullptr;
    return GnssSignalOf(int(constellation), block.GetMeasType());
}

// The view of a frame's signals by the program's rules, filled signal by signal: a satellite the
// epoch does not list (RinexSatelliteView::Observed), or one no signal named, goes at Finish.
class ViewFill {
  public:
    ViewFill(RinexEpochView& view, bool observed, const ProgramReading& reading, bool rinex211,
             bool allSignals)
        : view_(view), reading_(reading), rinex211_(rinex211), allSignals_(allSignals) {
        view.filing.Forget();
        view.hasObservations = observed;
        // The satellites of the frame before keep their places, each without a measurement: a frame
        // mostly has the same ones, found in place rather than inserted.
        for (auto& entry : view.satellites) {
            RinexSatelliteView& sat = entry.second;
            std::fill(std::begin(sat.byType), std::end(sat.byType), nullptr);
            std::fill(std::begin(sat.bySlot), std::end(sat.bySlot), nullptr);
        }
    }
    ViewFill(const ViewFill&) = delete;
    ViewFill& operator=(const ViewFill&) = delete;

    void Finish() {
        for (auto it = view_.satellites.begin(); it != view_.satellites.end();) {
            it = it->second.Observed() ? std::next(it) : view_.satellites.erase(it);
        }
    }

    // A signal of the measurements, whose system is any.
    [[gnu::always_inline]] void Add(const SignalMeasurement& measurement) {
        const int constellation = ConstellationOfGnssSystem(measurement.system);
        if (constellation < 0) return;
        Add(measurement, constellation, readings_.Find(constellation, measurement.measurementType));
    }

    // A signal of the constellation (one of the systems), with the reading of its type (null: none).
    [[gnu::always_inline]] void Add(const SignalMeasurement& measurement, int constellation,
                                    const TypeReading* type) {
        // A number 0 cannot be listed in a record, nor a number past a record's byte.
        if (!measurement.pseudorangeM || measurement.prn <= 0 || measurement.prn > UINT8_MAX) return;
        if (!reading_.Measures(unsigned(constellation))) return;
        const FillRule* rule = type == nullptr ? nullptr : type->rule;
        const GnssSignalRow* signal = allSignals_ ? measurement.signal : nullptr;
        if (rule == nullptr && signal == nullptr) return;
        const SatelliteKey key =
            KeyOf(static_cast<uint8_t>(measurement.prn), RinexSystemOfConstellation(constellation), reading_);
        // The slot found before, unless the measurement names another row or is filed elsewhere.
        int slot = -1;
        if (signal != nullptr) {
            slot = type != nullptr && signal == type->signal && key.system == type->system
                       ? type->slot
                       : GnssSignalSlotOf(*signal, key.system);
        }
        if (rule == nullptr && slot < 0) return;
        // A satellite's signals come together: the one looked up last is nearly always the one.
        // It stays in place until a look-up for another satellite, which may insert.
        if (last_ == nullptr || !(last_->key == key)) {
            last_ = &view_.satellites[key];
            last_->key = key;
        }
        if (rule != nullptr) {
            Apply(rule->fill, *last_, measurement, rinex211_);
            if (rule->observes) view_.hasObservations = true;
        }
        if (slot >= 0) {
            last_->bySlot[slot] = &measurement;
            if (signal->observes) view_.hasObservations = true;
        }
    }

  private:
    RinexEpochView& view_;
    const TypeReadings& readings_ = Readings();
    const ProgramReading& reading_;
    const bool rinex211_;
    const bool allSignals_;
    RinexSatelliteView* last_ = nullptr;
};

}  // namespace

void TakeMeasEpochTime(const CZephMEAS1B& meas, const RinexProgramPolicy& program, uint16_t& week,
                       double& seconds) {
    const uint32_t towMs = meas.GetTowMs();
    const int frameWeek = program.FrameWeek(meas.GetWeek());
    week = static_cast<uint16_t>(frameWeek + towMs / kMillisecondsPerWeek);
    seconds = (towMs % kMillisecondsPerWeek) / 1000.0;
}

void TakeMeasPresenceShape(const CZephMEAS1B& meas, std::vector<uint8_t>& shape) {
    const int count = meas.GetNumMeasBlocks();
    shape.resize(size_t(std::max(count, 0)) * kPresenceShapeBytes);
    uint8_t* out = shape.data();
    for (int i = 0; i < count; ++i) {
        const MeasBlock& block = meas.GetMeasBlock(i);
        *out++ = block.GetPRN();
        *out++ = block.GetConstType();
        *out++ = block.GetMeasType();
        *out++ = uint8_t((block.GetPrValid() != 0 ? 1 : 0) | (block.GetCpValid() != 0 ? 2 : 0) |
                         (block.GetDpValid() != 0 ? 4 : 0));
    }
}

void BuildEpochFromMeas(const CZephMEAS1B& meas, ReceiverMeasurements& measurements, bool rinex211,
                        RinexEpochView& view, const RinexProgramPolicy& program, bool allSignals) {
    MeasurementsFromMeas(meas, measurements);
    BuildEpochFromMeasSignals(meas, measurements, rinex211, view, program, allSignals);
}

void BuildEpochFromMeasSignals(const CZephMEAS1B& meas, const ReceiverMeasurements& measurements, bool rinex211,
                               RinexEpochView& view, const RinexProgramPolicy& program, bool allSignals) {
    TakeMeasEpochTime(meas, program, view.week, view.seconds);
    const ProgramReading reading(program);
    // Most frames are laid out as the one before: their view is filed already.
    if (!view.filing.Take(measurements, {reading.constellations, reading.qzssPrnsAsQzss, rinex211, allSignals})) {
        ViewFill fill(view, false, reading, rinex211, allSignals);
        for (const SignalMeasurement& measurement : measurements.bySignal) fill.Add(measurement);
        fill.Finish();
        view.filing.Filed(view.hasObservations);
    }
    view.hasObservations = measurements.observed || view.filing.Observes();
}

void BuildEpochFromBlockMeasurements(const ReceiverMeasurements& measurements, bool rinex211,
                                     RinexEpochView& view, const RinexProgramPolicy& program) {
    const GpsTime time = measurements.epoch.value_or(GpsTime{0, 0});
    view.week = static_cast<uint16_t>(program.FrameWeek(static_cast<uint16_t>(time.week)));
    view.seconds = time.millisecondsOfWeek / 1000.0;
    const ProgramReading reading(program);
    ViewFill fill(view, measurements.observed, reading, rinex211, true);
    for (const SignalMeasurement& measurement : measurements.bySignal) fill.Add(measurement);
    fill.Finish();
}

void BuildEpochPresenceFromMeas(const CZephMEAS1B& meas, bool rinex211, RinexEpochPresence& presence,
                                const RinexProgramPolicy& program, bool allSignals) {
    TakeMeasEpochTime(meas, program, presence.week, presence.seconds);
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
