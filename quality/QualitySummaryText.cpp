/*
 * Renders a quality report as plain text for reading. It writes a header block of first and last
 * epoch, interval, epoch counts, elevation mask, gaps and clock jumps. Then comes one table row
 * per signal, and finally a C/N0-by-elevation table when any signal has elevation bins. Numbers go
 * through QualityNumber and times through QualityIsoTime; an absent optional value is written "-".
 */
#include <cstdio>
#include <set>
#include <string>

#include "quality/QualityCheck.h"
#include "quality/QualityTimeText.h"

namespace {

// Right-aligns text in a field of the given width. Text that already fills the field gets one
// trailing space instead, so columns never run together: "12" at width 5 becomes "   12", and
// "123456" becomes "123456 ".
std::string Padded(const std::string& text, size_t width) {
    return text.size() >= width ? text + ' ' : std::string(width - text.size(), ' ') + text;
}

// nullopt shows as "-" rather than QualityNumber's "null"; a present value that is no number still
// comes out as "null".
std::string Shown(const std::optional<double>& value, int decimals) {
    return value ? QualityNumber(value, decimals) : std::string("-");
}

}  // namespace

std::string QualitySummaryText(const QualityReport& report) {
    std::string out = "Quality check of " + report.file + "\n";
    out += "  first epoch       " + (report.firstGpsSeconds ? QualityIsoTime(*report.firstGpsSeconds) : "-") +
           " GPS\n";
    out += "  last epoch        " + (report.lastGpsSeconds ? QualityIsoTime(*report.lastGpsSeconds) : "-") +
           " GPS\n";
    out += "  interval          " + Shown(report.intervalS, 3) + " s\n";
    out += "  epochs            " + std::to_string(report.epochsPresent) + " of " +
           std::to_string(report.epochsExpected) + " expected\n";
    out += "  elevation mask    " + QualityNumber(report.elevationMaskDeg, 1) +
           " deg, satellites placed from " + report.extra.positionSource + "\n";
    if (report.extra.observationsUnplaced > 0)
        out += "  without an orbit  " + std::to_string(report.extra.observationsUnplaced) +
               " observations, not counted\n";
    out += "  gaps              " + std::to_string(report.gaps.size()) + "\n";
    for (const auto& [start, seconds] : report.gaps)
        out += "    " + QualityIsoTime(start) + "  " + QualityNumber(seconds, 1) + " s\n";
    out += "  clock jumps       " + std::to_string(report.clockJumps.size()) + "\n";
    for (const double jump : report.clockJumps) out += "    " + QualityIsoTime(jump) + "\n";

    // The header's spacing follows the Padded widths below: after the key and one space come
    // fields of 10, 10, 9, 10, 7, 7, 10 and 12.
    out += "\nsignal      obs  expected  compl %  MP rms m  slips    LLI  obs/slip  C/N0 dB-Hz\n";
    // The union of every signal's bin labels, so the table gets one column for each bin any signal
    // uses.
    std::set<std::string> bins;
    for (const auto& [key, signal] : report.signals) {
        out += key + " " + Padded(std::to_string(signal.observations), 10) +
               Padded(std::to_string(signal.expected), 10) + Padded(Shown(signal.completenessPct, 1), 9) +
               Padded(Shown(signal.multipathRmsM, 3), 10) + Padded(std::to_string(signal.slips), 7) +
               Padded(std::to_string(signal.lliSlips), 7) + Padded(Shown(signal.observationsPerSlip, 0), 10) +
               Padded(Shown(signal.cn0MeanDbHz, 1), 12) + "\n";
        for (const auto& bin : signal.cn0ByElevation) bins.insert(bin.first);
    }
    if (!bins.empty()) {
        // "0-10" before "10-20": by the bin's lower edge.
        std::set<std::pair<int, std::string>> ordered;
        // std::stoi reads the lower edge before the dash, so the pairs sort numerically, and the
        // label breaks ties.
        for (const std::string& bin : bins) ordered.emplace(std::stoi(bin), bin);
        out += "\nC/N0 by elevation, dB-Hz\nsignal";
        for (const auto& bin : ordered) out += Padded(bin.second, 7);
        out += "\n";
        // Every signal gets a row, even one with no bins, and a bin it lacks is shown as "-".
        for (const auto& [key, signal] : report.signals) {
            out += key + "  ";
            for (const auto& bin : ordered) {
                const auto found = signal.cn0ByElevation.find(bin.second);
                out +=
                    Padded(found == signal.cn0ByElevation.end() ? "-" : QualityNumber(found->second, 1), 7);
            }
            out += "\n";
        }
    }
    return out;
}
