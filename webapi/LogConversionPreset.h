#pragma once
// The conversions the web page offers for a log, each Obsforge's own job: RINEX 3.05 with the
// choices `obsforge --rinex 3.05 [--crx] [--gzip] -c SETTINGS -o DIR LOG` gives, where SETTINGS
// holds the preset's lines (SettingsLines), so the files are byte for byte obsforge's.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "logtools/rinex/RinexTypes.h"
#include "message/Wgs84.h"

struct LogConversionPreset {
    const char* id;
    const char* label;
    bool compact;        // --crx
    bool gzip;           // --gzip
    int intervalS;       // 0: every epoch of the log
    bool antennaFields;  // the station's antenna and marker position in the header
};

// What fills the antenna fields: the base station's antenna and where it stands.
struct LogConversionStation {
    std::string antennaType;  // IGS name; empty: the default one
    double antennaHeightM = 0.0;
    std::optional<GeodeticPosition> marker;
};

std::span<const LogConversionPreset> LogConversionPresets();
// Null for an id no preset has.
const LogConversionPreset* FindLogConversionPreset(std::string_view id);

// The preset's settings-file lines (KEY=VALUE, as obsforge's -c file reads them).
std::vector<std::string> LogConversionSettingsLines(const LogConversionPreset& preset,
                                                    const LogConversionStation& station);

// Obsforge's job for the log (input taken over by the job) with the preset's choices; its output
// folder is set by whoever runs it. Empty, with the reason in *error, when a line is refused.
std::optional<RinexJobParams> LogConversionJob(const LogConversionPreset& preset,
                                               const LogConversionStation& station,
                                               const std::filesystem::path& log, FILE* input,
                                               std::string* error);
