#pragma once
// The information panel's texts and the four sections built from them: Rover/Base, Navigation,
// Satellites and Time. The main frame's messages set the texts; each setter says whether the panel
// must be rebuilt. Building a section is guarded: the first error a section meets is reported
// once (E130 to E133) and the section shows that text from then on.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/ClockHandGeometry.h"
#include "shell/InfoPanelSection.h"
#include "widgets/RunTimeExceptionReport.h"

class InfoPanelModel {
  public:
    enum SectionId : int { kRoverBase = 0, kNavigation = 1, kSatellites = 2, kTime = 3, kSectionCount = 4 };

    static constexpr const char* kNavigationOnImage = "res://IDR_NAVIGATION_HELIORAY_ON";
    static constexpr const char* kNavigationOffImage = "res://IDR_NAVIGATION_HELIORAY_OFF";
    static constexpr const char* kDualFrequencyImage = "res://IDR_NAVIGATION_DUALFREQ";
    static constexpr const char* kClockFaceImage = "res://IDR_CLOCK_FACE";
    // How many navigation texts the panel reads.
    static constexpr size_t kNavigationTextCount = 15;

    // The prompter shows the first run-time exception of each section; it outlives the model.
    explicit InfoPanelModel(Prompter& prompter);

    // Each returns whether the panel must be rebuilt.
    bool SetAgeLimit(const std::string& seconds);
    bool SetCorrections(const std::string& text);
    // The NTRIP client's line, shown in the rover form in place of the corrections text while it
    // is not empty; the corrections text given meanwhile is kept for when it empties again.
    bool SetNtripCorrections(const std::string& text);
    bool SetRtkMode(bool isBase, const std::string& text);
    // Height, latitude, longitude, (altitude, unused), position, tracked and velocity counts,
    // PDOP, HDOP, VDOP, status, summary, correction age, seconds of week, week; missing texts are
    // empty. Ignored once the Navigation section has failed.
    bool SetNavigation(const std::vector<std::string>& texts);
    bool SetRadioMode(const std::string& text);
    bool SetRadioChannel(const std::string& text);
    bool SetNetworkId(const std::string& text);

    std::array<InfoPanelSection, kSectionCount> Sections();

    // Runs body under the section's guard; false when it threw (or the section failed before).
    bool GuardSection(SectionId section, const std::function<void()>& body);
    bool HasFailed(SectionId section) const { return reports_[section].IsReported(); }

    int AgeBarPosition() const;
    int GetAgeLimit() const { return ageLimit_; }
    ClockHandGeometry::Reading ClockReading() const;
    bool IsRover() const { return isRover_; }
    const std::string& GetNavStatusImage() const { return navStatusImage_; }
    const std::string& GetRadioMode() const { return radioMode_; }
    const std::string& GetRadioChannel() const { return radioChannel_; }
    const std::string& GetNetworkId() const { return networkId_; }

  private:
    InfoPanelSection BuildRoverBase() const;
    InfoPanelSection BuildNavigation() const;
    InfoPanelSection BuildSatellites() const;
    InfoPanelSection BuildTime() const;

    std::string rtkModeText_;
    std::string correctionsText_ = "none";
    std::string ntripCorrectionsText_;
    std::string longitude_;
    std::string latitude_;
    std::string height_;
    std::string navStatus_;
    std::string navSummary_;
    std::string positionCount_;
    std::string velocityCount_;
    std::string trackedCount_;
    std::string hdop_;
    std::string vdop_;
    std::string pdop_;
    std::string gpsTime_;
    std::string gpsWeek_;
    std::string radioMode_;
    std::string radioChannel_;
    std::string networkId_;
    std::string correctionsAge_;
    std::string navStatusImage_ = kNavigationOffImage;
    // The texts last taken by SetNavigation; none before the first.
    std::optional<std::vector<std::string>> navigationTexts_;
    // The panel starts in the rover form, showing "none" as corrections.
    bool isRover_ = true;
    int ageLimit_ = 30;
    std::array<RunTimeExceptionReport, kSectionCount> reports_;
};
