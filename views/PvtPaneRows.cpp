#include "views/PvtPaneRows.h"

#include "views/PvtViewModel.h"

namespace {

PvtPaneRow Row(std::string label, std::string value, std::string suffix = "") {
    PvtPaneRow row;
    row.label = std::move(label);
    row.value = std::move(value);
    row.suffix = std::move(suffix);
    return row;
}

PvtPaneRow Pair(PvtPaneRow left, const std::string& label, const std::string& value, const std::string& suffix) {
    left.secondLabel = label;
    left.secondValue = value;
    left.secondSuffix = suffix;
    return left;
}

}  // namespace

std::vector<PvtPaneRow> PvtPaneRows::Position(const PvtPaneTexts::Position& t) {
    // No unit where there is no value.
    const auto unit = [](const std::string& value, const char* suffix) {
        return value.empty() ? "" : suffix;
    };
    return {Row("LAT:", t.latitude),
            Row("LON:", t.longitude),
            Row("HT:", t.height, unit(t.height, " m")),
            Row("ALT:", t.altitude, unit(t.altitude, " m")),
            Row("DATUM", t.datum),
            PvtPaneRow{},
            Row("Nav Rate:", t.navigationRate, unit(t.navigationRate, " Hz")),
            Row("Meas Rate:", t.measurementRate, unit(t.measurementRate, " Hz"))};
}

std::vector<PvtPaneRow> PvtPaneRows::Velocity(const PvtPaneTexts::Velocity& t) {
    PvtPaneRow track = Row("Ground Track:", t.groundTrack, "o");
    track.raisedSuffix = true;
    return {Row("EAST:", t.east, " m/s"), Row("NORTH:", t.north, " m/s"), Row("UP:", t.up, " m/s"),
            Row("Ground Speed:", t.groundSpeed, " m/s"), track};
}

std::vector<PvtPaneRow> PvtPaneRows::ErrorEstimate(const PvtPaneTexts::ErrorEstimate& t) {
    return {Row("Position FOM:", t.positionFom, " cm"),
            Row("Time FOM:", t.timeFom),
            PvtPaneRow{},
            Pair(Row("PDOP:", t.pdop), "NORTH:", t.northDeviation, " m"),
            Pair(Row("HDOP:", t.hdop), "EAST:", t.eastDeviation, " m"),
            Pair(Row("VDOP:", t.vdop), "UP:", t.upDeviation, " m")};
}

std::vector<PvtPaneRow> PvtPaneRows::NavigationStatus(const PvtPaneTexts::NavigationStatus& t) {
    PvtPaneRow summary = Row("Summary Nav Status:", t.summary);
    summary.statusLamp = true;
    PvtPaneRow mode = Row("Nav Mode:", t.navigationMode);
    mode.statusLamp = true;
    return {summary,
            mode,
            Row("Constellation:", t.constellation),
            Row("Helioray Engine Mode:", PvtViewModel::EngineModeText(t.gpsModeEnabled, t.gnssModeEnabled)),
            Row(t.correctionKind + " Correction Age:", t.correctionAge, " sec"),
            Row(t.correctionKind + " Age Limit:", t.ageLimit, " sec")};
}

std::vector<PvtPaneRow> PvtPaneRows::Antenna(const PvtPaneTexts::Antenna& t) {
    return {Row("Phase Center(H1):", t.phaseCenterHeight), Row("Slant Range:", t.slantRange),
            Row("Radius Antenna Body:", t.radiusAntennaBody)};
}

std::vector<PvtPaneRow> PvtPaneRows::SolidEarth(const PvtPaneTexts::SolidEarth& t) {
    return {Row("NORTH:", t.north), Row("EAST:", t.east), Row("UP:", t.up)};
}
