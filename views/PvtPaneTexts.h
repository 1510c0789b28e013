#pragma once
// What the position view's panes show, as the view writes it: one group of texts per pane, each
// with its value before the first frame.

#include <string>

struct PvtPaneTexts {
    // "XX°XX'XX.XXXX" followed by a double quote: an angle that came but cannot be shown.
    static constexpr const char* kAnglePlaceholder = "XX\xC2\xB0XX'XX.XXXX\"";

    // Empty until the receiver gives a value: a placeholder would read as one.
    struct Position {
        std::string latitude, longitude, height, altitude, datum, navigationRate, measurementRate;
    };
    struct Velocity {
        std::string east = "n/a", north = "n/a", up = "n/a", groundTrack = "n/a", groundSpeed = "n/a";
    };
    struct ErrorEstimate {
        std::string positionFom = "n/a", timeFom = "n/a";
        std::string eastDeviation = "n/a", northDeviation = "n/a", upDeviation = "n/a";
        std::string pdop = "n/a", hdop = "n/a", vdop = "n/a";
    };
    struct NavigationStatus {
        std::string summary = "n/a", navigationMode = "n/a", constellation = "n/a";
        bool gpsModeEnabled = false, gnssModeEnabled = false;
        std::string correctionKind = " ";
        std::string correctionAge = "n/a", ageLimit = "n/a";
    };
    struct Antenna {
        std::string phaseCenterHeight = "n/a", radiusAntennaBody = "n/a", slantRange = "n/a", applied = "n/a";
    };
    struct SolidEarth {
        std::string north = "n/a", east = "n/a", up = "n/a", applied = "n/a";
    };

    Position position;
    Velocity velocity;
    ErrorEstimate errorEstimate;
    NavigationStatus navigationStatus;
    Antenna antenna;
    SolidEarth solidEarth;
};
