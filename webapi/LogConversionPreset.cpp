/*
 * Keeps a fixed table of three log conversion presets, finds one by its id, and turns a preset and
 * a base station's antenna and marker into settings-file lines. LogConversionJob builds the live
 * RINEX job for the log with the preset's compact and gzip choices. It then feeds those same lines
 * through a strict BatchSettings reader, so the job carries what the lines say. A refused line
 * ends the job and closes the input the job took over.
 */
#include "webapi/LogConversionPreset.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "converter/BatchSettings.h"
#include "liverinex/LiveRinexOptions.h"

namespace {

// Fields in order: id, label, compact, gzip, interval in seconds, antenna fields; "full" has
// interval 0, so it writes no interval lines.
constexpr std::array<LogConversionPreset, 3> kPresets{{
    {"igs30", "IGS 30 s RINEX 3.05 .crx.gz", true, true, 30, false},
    {"ppp24", "PPP service: 24 h, 30 s, antenna fields filled", false, true, 30, true},
    {"full", "Full rate", false, false, 0, false},
}};

// One number through a printf format; snprintf cuts anything past 39 characters.
std::string Text(const char* format, double value) {
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// An angle as the settings file's degrees, minutes and seconds; the sign on the degrees ("-0"
// for a negative angle under a degree).
void AddAngle(std::vector<std::string>& lines, const char* axis, double degrees) {
    // The sign is kept apart and the rest worked on the absolute value, so -0.5 gives DEGREES=-0,
    // MINUTES=30, SECONDS=0.00000.
    const bool negative = degrees < 0;
    double rest = std::fabs(degrees);
    int whole = int(rest);
    rest = (rest - whole) * 60.0;
    int minutes = int(rest);
    // Rounding to five decimals can reach 60, which is carried up: 10.9999999999 gives 59 minutes
    // and 59.99999964 seconds, rounded to 60.00000, so 0 seconds, then 60 minutes becomes 0
    // minutes and 11 degrees.
    double seconds = std::round((rest - minutes) * 60.0 * 100000.0) / 100000.0;
    if (seconds >= 60.0) {
        seconds -= 60.0;
        ++minutes;
    }
    if (minutes >= 60) {
        minutes -= 60;
        ++whole;
    }
    const std::string name(axis);
    lines.push_back(name + "DEGREES=" + (negative ? "-" : "") + std::to_string(whole));
    lines.push_back(name + "MINUTES=" + std::to_string(minutes));
    lines.push_back(name + "SECONDS=" + Text("%.5f", seconds));
}

}  // namespace

std::span<const LogConversionPreset> LogConversionPresets() { return kPresets; }

const LogConversionPreset* FindLogConversionPreset(std::string_view id) {
    for (const LogConversionPreset& preset : kPresets)
        if (id == preset.id) return &preset;
    return nullptr;
}

std::vector<std::string> LogConversionSettingsLines(const LogConversionPreset& preset,
                                                    const LogConversionStation& station) {
    std::vector<std::string> lines;
    if (preset.intervalS > 0) {
        lines.push_back("USEPROCESSINTERVAL=TRUE");
        lines.push_back("PROCESSINTERVAL=" + std::to_string(preset.intervalS));
    }
    // Presets without antenna fields stop here: igs30 gives only its two interval lines.
    if (!preset.antennaFields) return lines;
    lines.push_back("ANTENNAHEIGHT=" + Text("%.4f", station.antennaHeightM));
    // With no type named, no antenna-type lines are written and obsforge keeps its default one.
    if (!station.antennaType.empty()) {
        // Obsforge's key: FALSE writes the type named, TRUE its default one.
        lines.push_back("USEDEFINEDANTENNATYPE=FALSE");
        lines.push_back("DEFINEDANTENNATYPE=" + station.antennaType);
    }
    // Without a marker position, no position lines are written.
    if (station.marker) {
        lines.push_back("USEMARKERPOSITION=TRUE");
        AddAngle(lines, "LATITUDE", station.marker->latitudeDeg);
        AddAngle(lines, "LONGITUDE", station.marker->longitudeDeg);
        lines.push_back("HEIGHT=" + Text("%.4f", station.marker->heightM));
    }
    return lines;
}

std::optional<RinexJobParams> LogConversionJob(const LogConversionPreset& preset,
                                               const LogConversionStation& station,
                                               const std::filesystem::path& log, FILE* input,
                                               std::string* error) {
    RinexJobParams job = LiveRinexJob(LiveRinexOptions{{}, preset.compact, preset.gzip}, log, {}, input);
    BatchSettings settings(job, BatchSettingsReading::kStrict);
    // All lines are applied in order and Finish runs only after the last one.
    for (const std::string& line : LogConversionSettingsLines(preset, station)) settings.ApplyLine(line);
    settings.Finish();
    // Only the first refusal is reported.
    if (!settings.Refusals().empty()) {
        *error = settings.Refusals().front();
        // The job holds the input, and no job is returned on refusal, so it is closed here.
        if (job.input != nullptr) std::fclose(job.input);
        return std::nullopt;
    }
    return job;
}
