#pragma once
// The quality check of one observation file: `obsforge --qc` and Obsforge's "Quality" page.

#include <functional>
#include <string>
#include <vector>

#include "quality/QualityReport.h"

struct QualityOptions {
    std::string file;  // receiver log or RINEX observation file (plain, Compact, gzip)
    std::vector<std::string> navFiles;
    double elevationMaskDeg = 10;
};
// Progress 0..1 and a stop asked; both may be empty. Runs on the caller's thread.
struct QualityRunHooks {
    std::function<void(double fraction)> progress;
    std::function<bool()> stopAsked;
};
// False with the reason in error (an unreadable file, no observations, stopped).
bool RunQualityCheck(const QualityOptions& options, const QualityRunHooks& hooks, QualityReport& report,
                     std::string& error);
// The text summary `obsforge --qc` prints, and the JSON `--json` writes.
std::string QualitySummaryText(const QualityReport& report);
std::string QualityJson(const QualityReport& report);
