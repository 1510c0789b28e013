#pragma once
// The solution scatter plot's points: horizontal offsets (east, north, metres) of each valid
// solution from an origin, kept in a ring of the newest ones, and the nearest ("best") and
// farthest ("worst") ones seen; the plot radius and which list is drawn.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "message/CQZTConversionUtils.h"

class SolutionPlotModel {
  public:
    static constexpr int kCapacity = 300;
    static constexpr double kInitialRadius = 2.0;
    static constexpr double kSmallestRadius = 0.5;
    static constexpr double kLargestRadius = 20.0;

    enum Mode : int { kCurrent = 0, kBest = 1, kWorst = 2 };

    struct Offset {
        double east = 0;
        double north = 0;
        double distance = 0;
    };
    struct Origin {
        double latitude = 0;  // degrees
        double longitude = 0;
        double height = 0;  // metres
    };
    struct Pixel {
        int left = 0;
        int top = 0;
    };

    // A valid solution. The first after start or a reset becomes the origin and is not plotted.
    void AddPoint(double latitude, double longitude, double height);
    // Forgets the points and the origin: the next solution becomes the origin.
    void Clear();
    // Forgets the points; offsets count from this origin from now on.
    void SetOrigin(const Origin& origin);
    const std::optional<Origin>& GetOrigin() const { return origin_; }

    void SetMode(Mode mode) { mode_ = mode; }
    Mode GetMode() const { return mode_; }

    double GetRadius() const { return radius_; }
    void ZoomIn();
    void ZoomOut();
    // A typed radius: taken when the whole text is a number of metres from 0.5 to 20; otherwise
    // refused (false) and the radius kept.
    bool SetRadiusText(const std::string& text);

    // The points of the current mode, and which of them is the newest (none when empty).
    std::vector<Offset> Points() const;
    std::optional<size_t> NewestIndex() const;
    int Count() const { return count_; }

    // Where an offset lands in a plot square of the given size: east to the right, north up;
    // beyond the radius it sits on the square's edge.
    Pixel ToPixel(const Offset& offset, int diameter) const;

  private:
    // Keeps offset in a list of at most kCapacity entries; a full list replaces the entry that
    // is farthest (best) or nearest (worst) when offset beats it. Returns the slot written, if any.
    static std::optional<int> KeepInList(std::vector<Offset>& list, const Offset& offset, bool keepNearest);

    CQZTConversionUtils converter_;
    std::optional<Origin> origin_;
    std::array<Offset, kCapacity> recent_{};
    int count_ = 0;
    int writePosition_ = 0;
    std::vector<Offset> best_;
    std::vector<Offset> worst_;
    std::optional<int> newestBest_;
    std::optional<int> newestWorst_;
    Mode mode_ = kCurrent;
    double radius_ = kInitialRadius;
};
