/*
 * Turns a stream of observation epochs into quality figures: the sampling interval, data gaps,
 * receiver clock jumps, cycle slips, C/N0 means overall and by elevation, multipath RMS and
 * completeness against the sky's predicted passes. Add filters and cleans each epoch, and
 * AddUsable records its time and votes on the interval. AddUsable then gives one range per
 * satellite to clock_ and hands each satellite's run of signals to AddSatellite. AddSatellite
 * keeps per-satellite state (slip tests, multipath arcs) in satellites_ and per-signal sums in
 * totals_. Finish closes every arc still open, writes the report and calls CountExpected, which
 * needs sky_ to place satellites.
 */
#include "quality/QualityAnalyzer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "quality/QualityCarriers.h"

namespace {

// Bands are indexed by the digit that starts a signal code, so ten slots; elevation bins are 10
// degrees wide over 0–90.
constexpr int kBands = 10;
constexpr int kElevationBins = 9;

// Bands in the order a system's first phase is taken from: the other bands pair with it.
const char* BandOrder(char system) {
    // The first band in the string that has a phase this epoch becomes the primary and the next
    // the secondary; with 'E' and phases on bands 5 and 8 only, 5 is primary and 8 secondary.
    switch (system) {
        case 'E':
            return "15786";
        case 'C':
            return "217586";
        case 'R':
            return "12346";
        case 'S':
            return "15";
        case 'I':
            return "59";
        default:
            return "1256";
    }
}

// The first two code characters form the value, high byte first. Zero is reserved to mean no code
// chosen in bandPhase and clockCode.
uint16_t PackCode(const char* code) { return uint16_t(uint8_t(code[0]) << 8 | uint8_t(code[1])); }

// The system letter and the PRN modulo 100 in two digits: system 'G' with PRN 7 gives "G07", and
// PRN 123 gives "G23".
std::string SatelliteName(const QualitySatellite& satellite) {
    char name[8];
    std::snprintf(name, sizeof name, "%c%02d", satellite.system, satellite.prn % 100);
    return name;
}

// "1C" gives band 1. A code whose first character is not a digit gives -1, and callers skip it.
int BandOf(const RinexObservedSignal& signal) {
    const int band = signal.code[0] - '0';
    return band >= 0 && band < kBands ? band : -1;
}

}  // namespace

// Sums for one system and code, stored in totals_ under a key such as "G 1C". observations, cn0
// and lliSlips count only observations above the mask. The elevation bins take any elevation at or
// above zero. The multipath fields grow only when an arc closes.
struct QualityAnalyzer::SignalTotals {
    char system = 'G';
    std::string code;
    long observations = 0;
    long slips = 0;
    long lliSlips = 0;
    double cn0Sum = 0;
    long cn0Count = 0;
    std::array<double, kElevationBins> cn0BinSum{};
    std::array<long, kElevationBins> cn0BinCount{};
    double multipathSquares = 0;
    long multipathEpochs = 0;
    std::map<int, std::pair<double, long>> multipathBySatellite;  // squares, epochs
    std::set<int> satellites;                                     // that sent it
};

// Everything carried from one epoch to the next for one satellite: slip tests per band pair, the
// code standing for each band, and one multipath arc per pseudorange code.
struct QualityAnalyzer::SatelliteState {
    struct Arc {
        uint16_t code = 0;
        SignalTotals* totals = nullptr;
        bool open = false;
        int partnerBand = -1;
        double first = 0;  // the arc's first value, taken from the others to keep digits
        double sum = 0;
        double squares = 0;
        long count = 0;
        double lastSeconds = 0;
    };
    QualitySatellite satellite;
    // Time of this satellite's previous epoch. It is compared with the current one to find a gap
    // in the satellite's own data.
    std::optional<double> lastSeconds;
    std::array<uint16_t, kBands> bandPhase{};  // the code whose phase stands for the band
    std::map<int, QualitySlipTests> pairs;     // by first band x 10 + second band
    // A further phase of a band (beside the one standing for it) against the other band's: by
    // its code << 16 | the other phase's code.
    std::map<uint32_t, QualitySlipTests> furtherPairs;
    // One arc per pseudorange code. Arcs are found by a linear search in ArcOf.
    std::vector<Arc> arcs;
    // The code whose pseudorange feeds clock_. It stays zero until the first epoch with a
    // pseudorange picks one.
    uint16_t clockCode = 0;

    // The returned reference points into the vector, so a later push_back may move it. Callers use
    // one arc before asking for the next. The totals pointer stays valid because totals_ owns each
    // SignalTotals through a unique_ptr.
    Arc& ArcOf(uint16_t code, SignalTotals* totals) {
        for (Arc& arc : arcs) {
            if (arc.code == code) return arc;
        }
        arcs.push_back({});
        arcs.back().code = code;
        arcs.back().totals = totals;
        return arcs.back();
    }
};

namespace {

// Adds a finished multipath arc's scatter about its own mean to its signal's figures.
void CloseArc(QualityAnalyzer::SatelliteState::Arc& arc, int satelliteKey) {
    // Arcs shorter than kMinMultipathArcEpochs are dropped, but every arc is reset. squares −
    // sum²/count is the sum of squared deviations from the arc mean: offsets 0, 2, 4 give sum 6
    // and squares 20, and 20 − 36/3 = 8. The max removes a tiny negative left by rounding.
    if (arc.open && arc.count >= QualityAnalyzer::kMinMultipathArcEpochs) {
        const double squares = std::max(0.0, arc.squares - arc.sum * arc.sum / double(arc.count));
        arc.totals->multipathSquares += squares;
        arc.totals->multipathEpochs += arc.count;
        auto& bySatellite = arc.totals->multipathBySatellite[satelliteKey];
        bySatellite.first += squares;
        bySatellite.second += arc.count;
    }
    arc.open = false;
    arc.count = 0;
    arc.sum = arc.squares = 0;
}

}  // namespace

QualityAnalyzer::QualityAnalyzer(QualitySky& sky, double elevationMaskDeg, std::optional<double> intervalS)
    : sky_(sky), maskDeg_(elevationMaskDeg), headerIntervalS_(intervalS) {
    // !(x > 0) also rejects NaN, so a zero, negative or NaN header interval leaves the interval to
    // the vote.
    if (headerIntervalS_ && !(*headerIntervalS_ > 0)) headerIntervalS_.reset();
}

QualityAnalyzer::~QualityAnalyzer() = default;

// A valid header interval always wins. Otherwise the most-voted step is used, converted from
// milliseconds.
double QualityAnalyzer::IntervalSoFar() const {
    if (headerIntervalS_) return *headerIntervalS_;
    // Until the file has shown its interval, no step is a gap.
    return mostVotedStepMs_ ? double(*mostVotedStepMs_) / 1000.0 : 1e9;
}

QualityAnalyzer::SatelliteState& QualityAnalyzer::StateOf(const QualitySatellite& satellite) {
    // The unique_ptr keeps each state at a fixed address while the map grows.
    std::unique_ptr<SatelliteState>& state = satellites_[satellite.Key()];
    if (!state) {
        state = std::make_unique<SatelliteState>();
        state->satellite = satellite;
    }
    return *state;
}

QualityAnalyzer::SignalTotals& QualityAnalyzer::TotalsOf(char system, const char* code) {
    // The "system space code" key, for example "G 1C", is also how Finish and CountExpected name
    // report.signals.
    const std::string key = std::string(1, system) + ' ' + code;
    std::unique_ptr<SignalTotals>& totals = totals_[key];
    if (!totals) {
        totals = std::make_unique<SignalTotals>();
        totals->system = system;
        totals->code = code;
    }
    return *totals;
}

namespace {

// Only a value that is present but NaN or infinite counts here; an absent value is not unusable.
bool Unusable(const std::optional<double>& value) { return value && !std::isfinite(*value); }

bool HasUnusableValue(const RinexObservationEpoch& epoch) {
    return std::any_of(epoch.signals.begin(), epoch.signals.end(), [](const RinexObservedSignal& s) {
        return Unusable(s.pseudorangeM) || Unusable(s.phaseCycles) || Unusable(s.dopplerHz) ||
               Unusable(s.cn0DbHz);
    });
}

}  // namespace

void QualityAnalyzer::Add(const RinexObservationEpoch& epoch) {
    // Epochs with a non-finite time are skipped, and only epoch flags 0 and 1 are taken.
    if (!std::isfinite(epoch.gpsSeconds) || epoch.flag > 1) return;
    // A value that is no number is taken as one not given.
    if (HasUnusableValue(epoch) || Unusable(epoch.clockOffsetS)) {
        // A copy is made only when some value must be cleared; clean epochs go straight through.
        RinexObservationEpoch usable = epoch;
        for (RinexObservedSignal& signal : usable.signals) {
            for (std::optional<double>* value :
                 {&signal.pseudorangeM, &signal.phaseCycles, &signal.dopplerHz, &signal.cn0DbHz}) {
                if (Unusable(*value)) value->reset();
            }
        }
        if (usable.clockOffsetS && !std::isfinite(*usable.clockOffsetS)) usable.clockOffsetS.reset();
        AddUsable(usable);
        return;
    }
    AddUsable(epoch);
}

void QualityAnalyzer::AddUsable(const RinexObservationEpoch& epoch) {
    const auto& signals = epoch.signals;
    // An epoch with no pseudorange at all leaves no trace: its time is not stored and it casts no
    // interval vote.
    if (std::none_of(signals.begin(), signals.end(),
                     [](const RinexObservedSignal& s) { return s.pseudorangeM.has_value(); }))
        return;
    const double t = epoch.gpsSeconds;
    bool continuous = false;
    if (!epochTimes_.empty()) {
        const double step = t - epochTimes_.back();
        if (!(step > 0)) return;  // out of order or repeated: nothing to add
        // Steps are voted on in whole milliseconds, so 29.9996 s and 30.0004 s both vote for
        // 30000.
        const int64_t stepMs = std::llround(step * 1000);
        const long votes = ++intervalVotes_[stepMs];
        // The leader changes only on strictly more votes, so a tie keeps the earlier leader.
        if (!mostVotedStepMs_ || votes > intervalVotes_[*mostVotedStepMs_]) mostVotedStepMs_ = stepMs;
        // The vote has already been cast, so the current step counts toward the interval it is
        // judged by. The first epoch is never continuous.
        continuous = step <= kGapIntervals * IntervalSoFar();
    }
    epochTimes_.push_back(t);

    // Satellites' signals come together; each run of one satellite is taken at once.
    clock_.BeginEpoch(t, continuous);
    // A satellite is recognised by consecutive signals with the same system and PRN.
    for (size_t begin = 0; begin < signals.size();) {
        size_t end = begin + 1;
        while (end < signals.size() && signals[end].system == signals[begin].system &&
               signals[end].prn == signals[begin].prn)
            ++end;
        const QualitySatellite satellite{signals[begin].system, signals[begin].prn};
        SatelliteState& state = StateOf(satellite);
        const RinexObservedSignal* range = nullptr;
        // The code used before wins. If it is missing this epoch, the satellite gives no range
        // rather than switching codes. With no code yet chosen, the first pseudorange is taken.
        for (size_t i = begin; i < end; ++i) {
            if (!signals[i].pseudorangeM) continue;
            if (PackCode(signals[i].code) == state.clockCode) range = &signals[i];
            if (range == nullptr && state.clockCode == 0) range = &signals[i];
        }
        if (range != nullptr) {
            state.clockCode = PackCode(range->code);
            clock_.AddRange(satellite.Key(), *range->pseudorangeM);
        }
        begin = end;
    }
    // Whether the receiver clock jumped must be known before any satellite is handled. That is why
    // the ranges go in a first pass and the arcs are handled in a second.
    const bool clockJumped = clock_.EndEpoch(epoch.clockOffsetS);
    if (clockJumped) clockJumps_.push_back(t);

    for (size_t begin = 0; begin < signals.size();) {
        size_t end = begin + 1;
        while (end < signals.size() && signals[end].system == signals[begin].system &&
               signals[end].prn == signals[begin].prn)
            ++end;
        AddSatellite({signals[begin].system, signals[begin].prn}, &signals[begin], end - begin, t,
                     clockJumped);
        begin = end;
    }
}

void QualityAnalyzer::AddSatellite(const QualitySatellite& satellite, const RinexObservedSignal* signals,
                                   size_t count, double seconds, bool clockJumped) {
    SatelliteState& state = StateOf(satellite);
    const std::optional<double> elevation = sky_.Elevation(satellite, seconds);
    // A missing elevation matters only when orbits and a receiver position exist. In that case the
    // satellite is unplaced and its observations are not counted.
    const bool placeable = sky_.HasEphemerides() && sky_.Receiver().has_value();
    // Without any orbit the mask cannot apply: every observation counts.
    const bool counted = elevation ? *elevation >= maskDeg_ : !placeable;

    for (size_t i = 0; i < count; ++i) {
        const RinexObservedSignal& signal = signals[i];
        if (!signal.pseudorangeM) continue;
        SignalTotals& totals = TotalsOf(satellite.system, signal.code);
        totals.satellites.insert(satellite.Key());
        // Counted per signal and per epoch, not per satellite.
        if (!elevation && placeable) ++unplaced_;
        // Zero, negative or non-finite C/N0 is ignored.
        const bool cn0 = signal.cn0DbHz && std::isfinite(*signal.cn0DbHz) && *signal.cn0DbHz > 0;
        if (counted) {
            ++totals.observations;
            if (cn0) {
                totals.cn0Sum += *signal.cn0DbHz;
                ++totals.cn0Count;
            }
            // A loss-of-lock flag counts only when the signal also carries a phase.
            if (signal.phaseCycles && (signal.lli & 1) != 0) ++totals.lliSlips;
        }
        // Elevation bins ignore the mask. int(85/10) gives bin 8, and 90 degrees is clamped into
        // bin 8 as well.
        if (cn0 && elevation && *elevation >= 0) {
            const int bin = std::min(kElevationBins - 1, int(*elevation / 10));
            totals.cn0BinSum[size_t(bin)] += *signal.cn0DbHz;
            ++totals.cn0BinCount[size_t(bin)];
        }
    }

    // What breaks every arc of the satellite: a gap in its own data, a receiver clock jump.
    const bool gap = state.lastSeconds && seconds - *state.lastSeconds > kGapIntervals * IntervalSoFar();
    state.lastSeconds = seconds;
    std::array<bool, kBands> broken{};
    // Every slip test restarts and every band is marked broken, so all multipath arcs close
    // further down.
    if (gap || clockJumped) {
        for (auto& pair : state.pairs) pair.second.Restart();
        for (auto& pair : state.furtherPairs) pair.second.Restart();
        broken.fill(true);
    }

    // The phase that stands for each band: the same code as before while it is there.
    const std::optional<int> channel =
        satellite.system == 'R' ? sky_.GlonassChannel(satellite.prn) : std::optional<int>();
    std::array<const RinexObservedSignal*, kBands> phase{};
    std::array<double, kBands> carrier{};
    for (size_t i = 0; i < count; ++i) {
        const RinexObservedSignal& signal = signals[i];
        const int band = BandOf(signal);
        if (band < 0 || !signal.phaseCycles) continue;
        // A phase whose carrier frequency is unknown is left out of every slip and multipath step.
        const std::optional<double> hz = QualityCarrierHz(satellite.system, signal.code[0], channel);
        if (!hz) continue;
        carrier[size_t(band)] = *hz;
        // The first phase on a band is kept unless a later one matches the code chosen before.
        // With "1C" then "1W" on band 1 and "1W" chosen before, "1W" stands for the band.
        if (phase[size_t(band)] == nullptr || PackCode(signal.code) == state.bandPhase[size_t(band)])
            phase[size_t(band)] = &signal;
    }
    for (int band = 0; band < kBands; ++band) {
        const uint16_t code = phase[size_t(band)] ? PackCode(phase[size_t(band)]->code) : 0;
        // Changing the standing code breaks the band, unless no code had stood for it before. It
        // also restarts the pairs that use the band and the further pairs measured against its
        // phase.
        if (code != 0 && code != state.bandPhase[size_t(band)]) {
            if (state.bandPhase[size_t(band)] != 0) broken[size_t(band)] = true;
            state.bandPhase[size_t(band)] = code;
            for (auto& pair : state.pairs) {
                if (pair.first / 10 == band || pair.first % 10 == band) pair.second.Restart();
            }
            for (auto& pair : state.furtherPairs) {
                // (key >> 8) & 0xff is the first character of the partner phase's code, so this
                // picks the further pairs whose partner lies on this band.
                if (((pair.first >> 8) & 0xff) - '0' == uint32_t(band)) pair.second.Restart();
            }
        }
    }
    // Only bands listed in BandOrder can be primary or secondary, but any band with a phase is
    // still paired with the primary below.
    int primary = -1, secondary = -1;
    for (const char* b = BandOrder(satellite.system); *b != 0; ++b) {
        const int band = *b - '0';
        if (phase[size_t(band)] == nullptr) continue;
        if (primary < 0) {
            primary = band;
        } else if (secondary < 0) {
            secondary = band;
        }
    }

    // A code on a band, its phase's own first.
    const auto codeOn = [&](int band) -> std::optional<double> {
        if (phase[size_t(band)]->pseudorangeM) return phase[size_t(band)]->pseudorangeM;
        // Without a code on its own phase signal, the first pseudorange on the same band is used.
        // If there is none, only the Melbourne–Wübbena test is lost.
        for (size_t i = 0; i < count; ++i) {
            if (BandOf(signals[i]) == band && signals[i].pseudorangeM) return signals[i].pseudorangeM;
        }
        return std::nullopt;
    };

    if (primary >= 0) {
        const RinexObservedSignal& a = *phase[size_t(primary)];
        const double fa = carrier[size_t(primary)];
        for (int band = 0; band < kBands; ++band) {
            if (band == primary || phase[size_t(band)] == nullptr) continue;
            const RinexObservedSignal& b = *phase[size_t(band)];
            const double fb = carrier[size_t(band)];
            const double gf = QualityGeometryFreeM(*a.phaseCycles, *b.phaseCycles, fa, fb);
            const std::optional<double> codeA = codeOn(primary), codeB = codeOn(band);
            std::optional<double> mw;
            if (codeA && codeB)
                mw = QualityMelbourneWuebbenaCycles(*a.phaseCycles, *b.phaseCycles, *codeA, *codeB, fa, fb);
            // Pair key: primary 1 with band 5 gives 15.
            QualitySlipTests& tests = state.pairs[primary * 10 + band];
            // A phase that was away longer than a gap starts its arc again.
            if (const std::optional<double> last = tests.LastSeconds();
                last && seconds - *last > kGapIntervals * IntervalSoFar())
                tests.Restart();
            const QualitySlipVerdict verdict = tests.Test(seconds, gf, mw);
            if (!verdict.Slipped()) continue;
            // Both bands are marked broken so their multipath arcs close in this epoch.
            broken[size_t(primary)] = broken[size_t(band)] = true;
            slips_.push_back({verdict.seconds, SatelliteName(satellite), std::string(a.code) + ' ' + b.code,
                              verdict.geometryFree, verdict.melbourneWuebbena});
            // A slip is always listed, but it adds to the totals only when the satellite is above
            // the mask.
            if (counted) {
                ++TotalsOf(satellite.system, a.code).slips;
                ++TotalsOf(satellite.system, b.code).slips;
            }
        }
    }
    // Every further phase against the phase of the band its band pairs with; a slip counts for it alone.
    for (size_t i = 0; i < count; ++i) {
        const RinexObservedSignal& signal = signals[i];
        const int band = BandOf(signal);
        if (band < 0 || !signal.phaseCycles || phase[size_t(band)] == nullptr ||
            phase[size_t(band)] == &signal)
            continue;
        // A further phase on the primary band pairs with the secondary; any other band pairs with
        // the primary. If that partner is missing, the phase is not tested.
        const int partner = band == primary ? secondary : primary;
        if (partner < 0) continue;
        const RinexObservedSignal& b = *phase[size_t(partner)];
        const double fa = carrier[size_t(band)], fb = carrier[size_t(partner)];
        // The further phase's code fills the high 16 bits and the partner's code the low 16.
        const uint32_t key = uint32_t(PackCode(signal.code)) << 16 | PackCode(b.code);
        QualitySlipTests& tests = state.furtherPairs[key];
        if (const std::optional<double> last = tests.LastSeconds();
            last && seconds - *last > kGapIntervals * IntervalSoFar())
            tests.Restart();
        std::optional<double> mw;
        if (signal.pseudorangeM && b.pseudorangeM)
            mw = QualityMelbourneWuebbenaCycles(*signal.phaseCycles, *b.phaseCycles, *signal.pseudorangeM,
                                                *b.pseudorangeM, fa, fb);
        const QualitySlipVerdict verdict =
            tests.Test(seconds, QualityGeometryFreeM(*signal.phaseCycles, *b.phaseCycles, fa, fb), mw);
        // The restart comes after the test, so this epoch's verdict still stands and the next
        // epoch starts a fresh arc.
        if (signal.lli & 1) tests.Restart();
        if (!verdict.Slipped()) continue;
        slips_.push_back({verdict.seconds, SatelliteName(satellite), std::string(signal.code) + ' ' + b.code,
                          verdict.geometryFree, verdict.melbourneWuebbena});
        if (counted) ++TotalsOf(satellite.system, signal.code).slips;
    }
    // The receiver's own loss-of-lock ends the arcs of the band from the next epoch.
    for (int band = 0; band < kBands; ++band) {
        if (phase[size_t(band)] == nullptr || (phase[size_t(band)]->lli & 1) == 0) continue;
        broken[size_t(band)] = true;
        for (auto& pair : state.pairs) {
            if (pair.first / 10 == band || pair.first % 10 == band) pair.second.Restart();
        }
        for (auto& pair : state.furtherPairs) {
            // (key & 0xffff) >> 8 is again the partner code's first character.
            if ((pair.first & 0xffff) >> 8 == uint32_t('0' + band)) pair.second.Restart();
        }
    }

    // Multipath of every code with its band's phase and the first other band's.
    for (SatelliteState::Arc& arc : state.arcs) {
        // A gap or clock jump ends every arc of the satellite before the codes are looked at.
        if (gap || clockJumped) CloseArc(arc, satellite.Key());
    }
    for (size_t i = 0; i < count; ++i) {
        const RinexObservedSignal& signal = signals[i];
        const int band = BandOf(signal);
        if (band < 0 || !signal.pseudorangeM || phase[size_t(band)] == nullptr) continue;
        const int partner = band == primary ? secondary : primary;
        if (partner < 0) continue;
        SatelliteState::Arc& arc =
            state.ArcOf(PackCode(signal.code), &TotalsOf(satellite.system, signal.code));
        // An arc also closes when its partner band changes, or when its own last sample is older
        // than a gap. A new arc's partnerBand of -1 forces this call, which is harmless on a
        // closed arc.
        if (broken[size_t(band)] || broken[size_t(partner)] || arc.partnerBand != partner ||
            (arc.open && seconds - arc.lastSeconds > kGapIntervals * IntervalSoFar()))
            CloseArc(arc, satellite.Key());
        // Below the mask an arc can still be closed but gains no samples.
        if (!counted) continue;
        const double mp = QualityMultipathM(*signal.pseudorangeM, *phase[size_t(band)]->phaseCycles,
                                            *phase[size_t(partner)]->phaseCycles, carrier[size_t(band)],
                                            carrier[size_t(partner)]);
        if (!arc.open) {
            arc.open = true;
            arc.partnerBand = partner;
            // Later samples are stored as offsets from this one, so 20001.3 then 20001.5 add 0 and
            // 0.2.
            arc.first = mp;
        }
        const double d = mp - arc.first;
        arc.sum += d;
        arc.squares += d * d;
        ++arc.count;
        arc.lastSeconds = seconds;
    }
}

void QualityAnalyzer::Finish(QualityReport& report) {
    report.elevationMaskDeg = maskDeg_;
    std::optional<double> interval = headerIntervalS_;
    // Same choice as IntervalSoFar, but with no interval the report leaves it unset instead of
    // using the large value.
    if (!interval && mostVotedStepMs_) interval = double(*mostVotedStepMs_) / 1000.0;
    report.intervalS = interval;
    report.epochsPresent = long(epochTimes_.size());
    if (!epochTimes_.empty()) {
        report.firstGpsSeconds = epochTimes_.front();
        report.lastGpsSeconds = epochTimes_.back();
    }
    if (interval && !epochTimes_.empty()) {
        // From 0 s to 3570 s at 30 s, 3570/30 + 1 = 120 epochs are expected.
        report.epochsExpected = std::lround((epochTimes_.back() - epochTimes_.front()) / *interval) + 1;
        for (size_t i = 1; i < epochTimes_.size(); ++i) {
            const double step = epochTimes_[i] - epochTimes_[i - 1];
            // Previous epoch 100 s, next 220 s, interval 30 s: when 120 exceeds kGapIntervals ×
            // 30, a gap is recorded starting at 130 s and lasting 90 s.
            if (step > kGapIntervals * *interval)
                report.gaps.emplace_back(epochTimes_[i - 1] + *interval, step - *interval);
        }
    }
    report.clockJumps = clockJumps_;

    for (auto& entry : satellites_) {
        // The last arc of each code is still open and would otherwise add nothing.
        for (SatelliteState::Arc& arc : entry.second->arcs) CloseArc(arc, entry.first);
    }
    for (const auto& [key, totals] : totals_) {
        QualitySignalReport& signal = report.signals[key];
        signal.observations = totals->observations;
        signal.slips = totals->slips;
        signal.lliSlips = totals->lliSlips;
        // Left unset when there were no slips, so there is no division by zero.
        if (totals->slips > 0)
            signal.observationsPerSlip = double(totals->observations) / double(totals->slips);
        if (totals->cn0Count > 0) signal.cn0MeanDbHz = totals->cn0Sum / double(totals->cn0Count);
        for (int bin = 0; bin < kElevationBins; ++bin) {
            if (totals->cn0BinCount[size_t(bin)] == 0) continue;
            // Bin 3 is named "30-40"; bin 8, "80-90", also holds 90 degrees.
            const std::string name = std::to_string(bin * 10) + '-' + std::to_string(bin * 10 + 10);
            signal.cn0ByElevation[name] =
                totals->cn0BinSum[size_t(bin)] / double(totals->cn0BinCount[size_t(bin)]);
        }
        signal.multipathEpochs = totals->multipathEpochs;
        if (totals->multipathEpochs > 0)
            signal.multipathRmsM = std::sqrt(totals->multipathSquares / double(totals->multipathEpochs));
        for (const auto& [satellite, figures] : totals->multipathBySatellite) {
            // The satellite key is read back as the system in the high byte and the PRN in the low
            // byte.
            signal.multipathRmsBySatellite[SatelliteName({char(satellite >> 8), satellite & 0xff})] =
                std::sqrt(figures.first / double(figures.second));
        }
    }
    // Must come after the loop above, because it adds to report.signals and reads report.intervalS
    // and epochsExpected.
    CountExpected(report);
    report.extra.slips = slips_;
    report.extra.observationsUnplaced = unplaced_;
}

void QualityAnalyzer::CountExpected(QualityReport& report) {
    // Without ephemerides, a receiver position, an interval or any epoch, no signal gets expected
    // counts or completeness.
    if (!sky_.HasEphemerides() || !sky_.Receiver() || !report.intervalS || epochTimes_.empty()) return;
    const double interval = *report.intervalS;
    std::vector<float> elevations;
    for (const QualitySatellite& satellite : sky_.Satellites()) {
        // The signals the satellite sends: those it was seen with, or all of its system's when it
        // was never seen.
        const bool seen = satellites_.count(satellite.Key()) != 0;
        std::vector<SignalTotals*> sends;
        for (const auto& entry : totals_) {
            SignalTotals& totals = *entry.second;
            if (totals.system == satellite.system && (!seen || totals.satellites.count(satellite.Key()) != 0))
                sends.push_back(&totals);
        }
        if (sends.empty()) continue;
        // Predicts epochsExpected elevations, stepping by the interval from the first epoch.
        sky_.Elevations(satellite, epochTimes_.front(), interval, report.epochsExpected, elevations);
        // Each predicted epoch at or above the mask adds one expected observation to every signal
        // the satellite sends.
        const long above = long(
            std::count_if(elevations.begin(), elevations.end(), [this](float e) { return e >= maskDeg_; }));
        for (const SignalTotals* totals : sends) {
            report.signals[std::string(1, totals->system) + ' ' + totals->code].expected += above;
        }
    }
    for (auto& entry : report.signals) {
        QualitySignalReport& signal = entry.second;
        // 950 observations against 1000 expected gives 95.
        if (signal.expected > 0)
            signal.completenessPct = 100.0 * double(signal.observations) / double(signal.expected);
    }
}
