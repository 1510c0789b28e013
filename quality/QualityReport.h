#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What a quality check found in one observation file (a receiver log or RINEX), per system and
// signal. Times are GPS seconds since 1980-01-06.
struct QualitySignalReport {
    long observations = 0;  // epochs with this signal's pseudorange, above the mask
    long expected = 0;      // epochs the satellites sending it stood above the mask
    std::optional<double> completenessPct;
    std::optional<double> multipathRmsM;  // the MP combination's RMS, arcs' means removed
    long slips = 0;                       // geometry-free and Melbourne-Wuebbena jumps
    long lliSlips = 0;                    // slips the file's LLI flagged, counted apart
    std::optional<double> observationsPerSlip;
    std::optional<double> cn0MeanDbHz;
    std::map<std::string, double> cn0ByElevation;  // "0-10", "10-20" ... -> mean dB-Hz
    // Beyond the agreed figures.
    long multipathEpochs = 0;                               // epochs the RMS is taken over
    std::map<std::string, double> multipathRmsBySatellite;  // "G07" -> m
};

// One jump the slip tests found: in the phases of two bands of one satellite.
struct QualitySlip {
    double gpsSeconds = 0;
    std::string satellite;  // "G07"
    std::string signals;    // the two phases: "1C 2W"
    bool geometryFree = false;
    bool melbourneWuebbena = false;
};

// Beyond the agreed figures: how the satellites were placed and each slip found.
struct QualityExtra {
    // "header", "log fix", "code-only fix" or "none".
    std::string positionSource = "none";
    std::optional<std::array<double, 3>> positionXyzM;
    long observationsUnplaced = 0;  // with no orbit to place the satellite by: outside every count
    std::vector<QualitySlip> slips;
};

struct QualityReport {
    std::string file;
    std::optional<double> intervalS;
    std::optional<double> firstGpsSeconds, lastGpsSeconds;
    long epochsPresent = 0;
    long epochsExpected = 0;
    std::vector<std::pair<double, double>> gaps;  // start, length in seconds
    std::vector<double> clockJumps;               // epochs where the receiver clock jumped
    double elevationMaskDeg = 10;
    // "G 1C": system letter, a space, the RINEX 3 code.
    std::map<std::string, QualitySignalReport> signals;
    QualityExtra extra;
};
