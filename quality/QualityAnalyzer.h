#pragma once
// The quality check's figures, one epoch at a time: counts above the elevation mask, gaps,
// receiver clock jumps, cycle slips, multipath and C/N0, per system and signal; the expected
// counts from the satellites the broadcast orbits place above the mask.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quality/QualityClockJumps.h"
#include "quality/QualityReport.h"
#include "quality/QualitySky.h"
#include "quality/QualitySlipTests.h"
#include "rinexread/RinexObservationReader.h"

class QualityAnalyzer {
  public:
    // A multipath arc shorter than this many epochs is left out: its mean is no ambiguity's.
    static constexpr long kMinMultipathArcEpochs = 10;
    // Epochs more than this many intervals apart are a gap: arcs end there.
    static constexpr double kGapIntervals = 1.5;

    // sky must outlive the analyzer; interval: the file's own, when it gives one.
    QualityAnalyzer(QualitySky& sky, double elevationMaskDeg, std::optional<double> intervalS);
    ~QualityAnalyzer();

    // Epochs in time order; flags other than 0 and 1 carry no observations and are passed over, and
    // a value that is no number counts as not given.
    void Add(const RinexObservationEpoch& epoch);
    // Every figure but the file's name and the extra's place.
    void Finish(QualityReport& report);

    // What the analyzer keeps per signal and per satellite.
    struct SignalTotals;
    struct SatelliteState;

  private:
    void AddUsable(const RinexObservationEpoch& epoch);
    SatelliteState& StateOf(const QualitySatellite& satellite);
    SignalTotals& TotalsOf(char system, const char* code);
    void AddSatellite(const QualitySatellite& satellite, const RinexObservedSignal* signals, size_t count,
                      double seconds, bool clockJumped);
    double IntervalSoFar() const;
    void CountExpected(QualityReport& report);

    QualitySky& sky_;
    double maskDeg_;
    std::optional<double> headerIntervalS_;
    std::vector<double> epochTimes_;
    std::map<int64_t, long> intervalVotes_;   // ms -> epochs that far apart
    std::optional<int64_t> mostVotedStepMs_;  // the file's interval as far as it has shown it
    std::vector<double> clockJumps_;
    QualityClockJumps clock_;
    std::map<int, std::unique_ptr<SatelliteState>> satellites_;
    std::map<std::string, std::unique_ptr<SignalTotals>> totals_;
    std::vector<QualitySlip> slips_;
    long unplaced_ = 0;
};
