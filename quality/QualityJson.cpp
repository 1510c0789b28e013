/*
 * Renders a QualityReport as JSON text built by hand. Text values go through JsonText, numbers
 * through QualityNumber with fixed decimals per field, and absent times become null. The top level
 * holds the file, interval, span, epoch counts, gaps, clock jumps and per-signal figures, while
 * Extra gathers the mask, position, unplaced count, per-signal extras and every slip. Maps are
 * written in their own key order.
 */
#include <cstdio>
#include <string>

#include "quality/QualityCheck.h"
#include "quality/QualityTimeText.h"

namespace {

// A JSON string of the text: quotes, backslashes and control bytes escaped.
std::string JsonText(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (uint8_t(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(uint8_t(c)));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// An absent first or last time becomes JSON null rather than a string.
std::string TimeOrNull(const std::optional<double>& gpsSeconds) {
    return gpsSeconds ? JsonText(QualityIsoTime(*gpsSeconds)) : "null";
}

// Each signal object ends with cn0_by_elev, one key per elevation bin, closed together with the
// object by the final two braces.
std::string Signal(const QualitySignalReport& signal) {
    std::string out = "{\"obs\": " + std::to_string(signal.observations) +
                      ", \"expected\": " + std::to_string(signal.expected) +
                      ", \"completeness_pct\": " + QualityNumber(signal.completenessPct, 2) +
                      ", \"mp_rms_m\": " + QualityNumber(signal.multipathRmsM, 4) +
                      ", \"slips\": " + std::to_string(signal.slips) +
                      ", \"obs_per_slip\": " + QualityNumber(signal.observationsPerSlip, 1) +
                      ", \"cn0_mean\": " + QualityNumber(signal.cn0MeanDbHz, 2) + ", \"cn0_by_elev\": {";
    // The separator starts empty and becomes a comma after the first entry, so no trailing comma
    // appears.
    const char* separator = "";
    for (const auto& [bin, cn0] : signal.cn0ByElevation) {
        out += separator + JsonText(bin) + ": " + QualityNumber(cn0, 2);
        separator = ", ";
    }
    return out + "}}";
}

std::string SignalExtra(const QualitySignalReport& signal) {
    std::string out = "{\"lli_slips\": " + std::to_string(signal.lliSlips) +
                      ", \"mp_epochs\": " + std::to_string(signal.multipathEpochs) +
                      ", \"mp_rms_by_satellite\": {";
    const char* separator = "";
    for (const auto& [satellite, rms] : signal.multipathRmsBySatellite) {
        out += separator + JsonText(satellite) + ": " + QualityNumber(rms, 4);
        separator = ", ";
    }
    return out + "}}";
}

std::string Extra(const QualityReport& report) {
    const QualityExtra& extra = report.extra;
    std::string out = "{\"elevation_mask_deg\": " + QualityNumber(report.elevationMaskDeg, 1) +
                      ", \"position_source\": " + JsonText(extra.positionSource) + ", \"position_xyz_m\": ";
    // Without a receiver place the position is written as null.
    if (extra.positionXyzM) {
        out += "[" + QualityNumber((*extra.positionXyzM)[0], 3) + ", " +
               QualityNumber((*extra.positionXyzM)[1], 3) + ", " +
               QualityNumber((*extra.positionXyzM)[2], 3) + "]";
    } else {
        out += "null";
    }
    out += ", \"obs_unplaced\": " + std::to_string(extra.observationsUnplaced) + ", \"signals\": {";
    const char* separator = "";
    for (const auto& [key, signal] : report.signals) {
        out += separator + JsonText(key) + ": " + SignalExtra(signal);
        separator = ", ";
    }
    out += "}, \"slips\": [";
    separator = "";
    for (const QualitySlip& slip : extra.slips) {
        out += separator;
        // Each slip records, as JSON booleans, which of the two tests found it.
        out += "{\"time\": " + JsonText(QualityIsoTime(slip.gpsSeconds)) +
               ", \"satellite\": " + JsonText(slip.satellite) + ", \"signals\": " + JsonText(slip.signals) +
               ", \"geometry_free\": " + (slip.geometryFree ? "true" : "false") +
               ", \"melbourne_wuebbena\": " + (slip.melbourneWuebbena ? "true" : "false") + "}";
        separator = ", ";
    }
    return out + "]}";
}

}  // namespace

std::string QualityJson(const QualityReport& report) {
    // The newlines between top-level fields only make the output easier to read; they do not
    // change the JSON.
    std::string out = "{\"file\": " + JsonText(report.file) +
                      ",\n \"interval_s\": " + QualityNumber(report.intervalS, 3) +
                      ",\n \"first\": " + TimeOrNull(report.firstGpsSeconds) +
                      ",\n \"last\": " + TimeOrNull(report.lastGpsSeconds) +
                      ",\n \"epochs\": {\"present\": " + std::to_string(report.epochsPresent) +
                      ", \"expected\": " + std::to_string(report.epochsExpected) + "},\n \"gaps\": [";
    const char* separator = "";
    // Each gap is a two-item array: its start as ISO time and its length in seconds to three
    // decimals.
    for (const auto& [start, seconds] : report.gaps) {
        out += separator + std::string("[") + JsonText(QualityIsoTime(start)) + ", " +
               QualityNumber(seconds, 3) + "]";
        separator = ", ";
    }
    out += "],\n \"clock_jumps\": [";
    separator = "";
    for (const double jump : report.clockJumps) {
        out += separator + JsonText(QualityIsoTime(jump));
        separator = ", ";
    }
    out += "],\n \"signals\": {";
    // Each signal sits on its own indented line: the first separator is a newline and two spaces,
    // and later ones put a comma in front.
    separator = "\n  ";
    for (const auto& [key, signal] : report.signals) {
        out += separator + JsonText(key) + ": " + Signal(signal);
        separator = ",\n  ";
    }
    // The document ends with a newline after the closing brace.
    out += "},\n \"extra\": " + Extra(report) + "}\n";
    return out;
}
