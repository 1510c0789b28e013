#pragma once
// The cycle-slip tests of one satellite's phases on two bands, over one arc: the geometry-free
// combination against its straight-line prediction from the arc's last epochs, and the
// Melbourne-Wuebbena combination against the arc's running mean.

#include <optional>

struct QualitySlipVerdict {
    bool geometryFree = false;
    bool melbourneWuebbena = false;
    double seconds = 0;  // when the slip happened: this epoch, or the one before for a jump the
                         // Melbourne-Wuebbena combination alone found
    bool Slipped() const { return geometryFree || melbourneWuebbena; }
};

class QualitySlipTests {
  public:
    // A jump of the geometry-free combination from its prediction beyond this is a slip: one L1
    // cycle moves it 0.19 m, one L2 cycle 0.24 m; the ionosphere moves it a few mm a minute
    // beyond the straight line.
    static constexpr double kGeometryFreeJumpM = 0.15;
    // A jump of the Melbourne-Wuebbena combination from the arc's mean beyond the larger of this
    // and kMelbourneWuebbenaSigmas of its scatter is a slip (one cycle of either phase moves it one
    // wide-lane cycle).
    static constexpr double kMelbourneWuebbenaMinCycles = 1.0;
    static constexpr double kMelbourneWuebbenaSigmas = 4.0;
    // A jump of the Melbourne-Wuebbena combination alone is a slip only when the next epoch stays
    // as far from the mean and within the threshold of the jump; else it was one noisy epoch.
    // Until the arc holds this many epochs its scatter is not trusted and the jump must exceed
    // kMelbourneWuebbenaStartCycles.
    static constexpr int kMelbourneWuebbenaSettleEpochs = 5;
    static constexpr double kMelbourneWuebbenaStartCycles = 2.0;
    // The prediction is the straight line fitted to at most this many of the arc's last epochs.
    static constexpr int kGeometryFreeFitEpochs = 4;

    // The epoch's combinations: geometry-free in metres (lambdaA phiA - lambdaB phiB), the
    // Melbourne-Wuebbena one in wide-lane cycles when both codes were there. The first epoch of an
    // arc is never a slip. After a slip the arc starts again from the slip.
    QualitySlipVerdict Test(double seconds, double geometryFreeM,
                            std::optional<double> melbourneWuebbenaCycles);
    // A new arc from the next epoch (a gap, loss of lock, a clock jump, another phase).
    void Restart();
    // The arc's last epoch; none when the arc has none yet.
    std::optional<double> LastSeconds() const {
        return fitCount_ > 0 ? std::optional<double>(times_[fitCount_ - 1]) : std::nullopt;
    }

  private:
    double MelbourneWuebbenaThreshold() const;
    void AddMelbourneWuebbena(double cycles);
    std::optional<double> PredictGeometryFree(double seconds) const;

    double times_[kGeometryFreeFitEpochs] = {};
    double values_[kGeometryFreeFitEpochs] = {};
    int fitCount_ = 0;  // values kept, the latest last
    long mwCount_ = 0;
    double mwMean_ = 0;
    double mwSquares_ = 0;           // sum of squared deviations from the mean
    std::optional<double> suspect_;  // a jump waiting for the next epoch
    double suspectSeconds_ = 0;
};

// The geometry-free combination in metres and the Melbourne-Wuebbena one in wide-lane cycles, of
// phases in cycles and codes in metres on carriers fa and fb (Hz).
double QualityGeometryFreeM(double phaseA, double phaseB, double fa, double fb);
double QualityMelbourneWuebbenaCycles(double phaseA, double phaseB, double codeA, double codeB, double fa,
                                      double fb);
// teqc's MP of a code on carrier fa with the phases of fa and fb, m (the ambiguities stay in it).
double QualityMultipathM(double code, double phaseA, double phaseB, double fa, double fb);
