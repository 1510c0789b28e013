#include "logging/VersionedLogFileName.h"

#include <algorithm>

#include "message/TextHelpers.h"

VersionedLogFileName::Result VersionedLogFileName::Make(const std::filesystem::path& folder,
                                                        const std::string& name, const LogFileSystem& files) {
    // A '.' that begins the name starts no extension.
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string base = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();

    std::string candidate = name;
    while (files.Exists(folder / candidate) && nextVersion_ < kVersionLimit) {
        candidate = base + FormatString("(%d)", nextVersion_++) + extension;
    }
    // The device's settings write ',' as '*', and so does the log line.
    std::string shown = candidate;
    std::replace(shown.begin(), shown.end(), ',', '*');
    if (files.Exists(folder / candidate)) {
        return {{},
                FormatString("Unable to create file %s (max version is %d)", shown.c_str(), kVersionLimit)};
    }
    return {folder / candidate, "Target logging file is " + shown};
}
