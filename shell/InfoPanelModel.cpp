#include "shell/InfoPanelModel.h"

#include <utility>

#include "message/TextHelpers.h"
#include "shell/CorrectionAgeBar.h"

namespace {

constexpr int kFirstErrorNumber = 130;

bool ContainsNavValid(const std::string& text) {
    std::string upper = text;
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper.find("NAV VALID") != std::string::npos;
}

// One report per section, all asking the same prompter.
template <size_t... Section>
std::array<RunTimeExceptionReport, sizeof...(Section)> SectionReports(Prompter& prompter,
                                                                      std::index_sequence<Section...>) {
    return {((void)Section, RunTimeExceptionReport(prompter))...};
}

}  // namespace

InfoPanelModel::InfoPanelModel(Prompter& prompter)
    : reports_(SectionReports(prompter, std::make_index_sequence<kSectionCount>())) {}

bool InfoPanelModel::SetAgeLimit(const std::string& seconds) {
    ageLimit_ = StringToUShort(seconds);
    // The bar takes the limit with the next navigation texts, even the same ones again.
    navigationTexts_.reset();
    return false;
}

bool InfoPanelModel::SetCorrections(const std::string& text) {
    correctionsText_ = text;
    return true;
}

bool InfoPanelModel::SetNtripCorrections(const std::string& text) {
    if (text == ntripCorrectionsText_) return false;
    ntripCorrectionsText_ = text;
    return true;
}

bool InfoPanelModel::SetRtkMode(bool isBase, const std::string& text) {
    rtkModeText_ = text;
    isRover_ = !isBase;
    return true;
}

bool InfoPanelModel::SetNavigation(const std::vector<std::string>& texts) {
    if (HasFailed(kNavigation)) return false;
    // The same texts again (each frame of a receiver standing still) change nothing.
    if (navigationTexts_ && texts == *navigationTexts_) return false;
    return GuardSection(kNavigation, [&] {
        navigationTexts_ = texts;
        const auto text = [&](size_t index) { return index < texts.size() ? texts[index] : std::string(); };
        longitude_ = text(2);
        latitude_ = text(1);
        height_ = text(0) + " m";
        positionCount_ = text(4);
        velocityCount_ = text(6);
        trackedCount_ = text(5);
        hdop_ = text(8);
        vdop_ = text(9);
        pdop_ = text(7);
        navStatus_ = text(10);
        navSummary_ = text(11);
        correctionsAge_ = text(12);
        gpsTime_ = text(13);
        gpsWeek_ = text(14);
        navStatusImage_ = ContainsNavValid(navSummary_) ? kNavigationOnImage : kNavigationOffImage;
    });
}

bool InfoPanelModel::SetRadioMode(const std::string& text) {
    radioMode_ = text;
    return false;
}

bool InfoPanelModel::SetRadioChannel(const std::string& text) {
    radioChannel_ = text;
    return false;
}

bool InfoPanelModel::SetNetworkId(const std::string& text) {
    networkId_ = text;
    return true;
}

bool InfoPanelModel::GuardSection(SectionId section, const std::function<void()>& body) {
    if (HasFailed(section)) return false;
    return reports_[section].Guard(kFirstErrorNumber + section, body);
}

std::array<InfoPanelSection, InfoPanelModel::kSectionCount> InfoPanelModel::Sections() {
    std::array<InfoPanelSection, kSectionCount> sections;
    const std::array<InfoPanelSection (InfoPanelModel::*)() const, kSectionCount> builders = {
        &InfoPanelModel::BuildRoverBase, &InfoPanelModel::BuildNavigation, &InfoPanelModel::BuildSatellites,
        &InfoPanelModel::BuildTime};
    for (int id = 0; id < kSectionCount; ++id) {
        InfoPanelSection& section = sections[id];
        GuardSection(SectionId(id), [&] { section = (this->*builders[id])(); });
        if (HasFailed(SectionId(id))) {
            // Keep the title and icon; the error text replaces the content.
            section.blocks.clear();
            section.ageBar.reset();
            section.hasClock = false;
            section.errorText = reports_[id].GetErrorText() + " ";
        }
    }
    return sections;
}

InfoPanelSection InfoPanelModel::BuildRoverBase() const {
    InfoPanelSection section;
    section.title = isRover_ ? "Rover Info" : "Base Info";
    section.image = isRover_ ? "res://IDR_INFO_ROVERINFO" : "res://IDR_INFO_BASEINFO";
    const std::string& corrections = ntripCorrectionsText_.empty() ? correctionsText_ : ntripCorrectionsText_;
    section.blocks.push_back(
        {{"Corrections:", "", ""}, {"", "", isRover_ ? corrections : rtkModeText_, true}});
    section.blocks.push_back({{"LAT: ", "", latitude_}, {"LON: ", "", longitude_}, {"HT: ", "", height_}});
    return section;
}

InfoPanelSection InfoPanelModel::BuildNavigation() const {
    InfoPanelSection section;
    section.title = "Navigation";
    section.image = "res://IDR_INFO_NAVIGATION";
    section.blocks.push_back({{"Status:", navStatusImage_, navStatus_ + " "},
                              {"Summary:", kDualFrequencyImage, navSummary_, false, true}});
    section.blocks.push_back({{"Corrections Age: ", "", correctionsAge_}});
    section.ageBar =
        InfoPanelSection::AgeBar{AgeBarPosition(), "0", std::to_string(ageLimit_), "(in seconds)"};
    return section;
}

InfoPanelSection InfoPanelModel::BuildSatellites() const {
    InfoPanelSection section;
    section.title = "Satellites";
    section.image = "res://IDR_INFO_SATELLITES";
    section.blocks.push_back({{"Position: ", "", positionCount_},
                              {"Velocity: ", "", velocityCount_},
                              {"Tracked: ", "", trackedCount_}});
    section.blocks.push_back({{"PDOP: ", "", pdop_}, {"HDOP: ", "", hdop_}, {"VDOP: ", "", vdop_}});
    return section;
}

InfoPanelSection InfoPanelModel::BuildTime() const {
    InfoPanelSection section;
    section.title = "Time in UTC";
    section.image = "res://IDR_INFO_TIME";
    section.hasClock = true;
    section.blocks.push_back({{"GPS Time: ", "", gpsTime_}, {"GPS Week: ", "", gpsWeek_}});
    return section;
}

int InfoPanelModel::AgeBarPosition() const { return CorrectionAgeBar::Position(correctionsAge_, ageLimit_); }

ClockHandGeometry::Reading InfoPanelModel::ClockReading() const { return ClockHandGeometry::Read(gpsTime_); }
