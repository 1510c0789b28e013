#pragma once
// What the dashboard shows of one position message: the speed and heading gauges, the position
// summary and the 15 navigation texts of the information panel. Qt-free; texts are UTF-8.

#include <string>
#include <vector>

class CZephPVT1B;

class DashboardNavigation {
  public:
    static constexpr double kMaxSpeed = 100.0;      // m/s at full needle travel
    static constexpr double kSpeedTravel = 270.0;   // degrees of needle travel
    static constexpr double kStillVelocity = 0.01;  // m/s: slower on both axes has heading 0
    // The position summary's text before a position, and for an angle that cannot be split.
    static constexpr const char* kAnglePlaceholder = "XX\u00B0XX'XX.XXXX\"";
    static constexpr size_t kNavigationTextCount = 15;

    struct Gauges {
        bool valid = false;     // false: the gauges keep what they show
        double speedValue = 0;  // degrees of needle travel
        double headingValue = 0;
        std::string speedText;
        std::string headingText;
    };
    struct Position {
        std::string latitude;
        std::string longitude;
        std::string altitude;
        std::string height;
        std::string datum;
    };

    explicit DashboardNavigation(const CZephPVT1B& pvt);

    const Gauges& GetGauges() const { return gauges_; }
    const Position& GetPosition() const { return position_; }
    const std::vector<std::string>& GetNavigationTexts() const { return navigation_; }

    // Degrees clockwise from north, 0 to 360; 0 when nearly still.
    static double HeadingDegrees(double east, double north);
    // 'N'/'S' (or 'E'/'W') and the magnitude in degrees, minutes and seconds; the placeholder
    // when the angle cannot be split.
    static std::string AngleText(double degrees, char positive, char negative);

  private:
    void ReadGauges(const CZephPVT1B& pvt);
    void ReadPosition(const CZephPVT1B& pvt);
    void ReadNavigationTexts(const CZephPVT1B& pvt);

    Gauges gauges_;
    Position position_;
    std::vector<std::string> navigation_;
};
