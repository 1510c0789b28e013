#pragma once
// One log converted to RINEX into a folder by a job: written into a work folder inside it and moved
// in whole, so the folder never shows a file half written. The live RINEX and the web page's
// conversions both run it on their worker. On the caller's thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexTypes.h"

struct LogRinexOutcome {
    bool done = false;
    std::string why;                 // when not done: for "... not written: WHY"
    std::vector<std::string> files;  // the names moved into the folder, when done
};

// The engine's progress as it reports it (RinexReporter::Progress).
using LogRinexProgress = std::function<void(int64_t bytes, int percent)>;

// job: its input open and every choice made; its output folder is set here. The folder is made
// when missing.
LogRinexOutcome ConvertLogIntoFolder(RinexJobParams job, const std::filesystem::path& folder,
                                     const RinexControl& control, const LogRinexProgress& progress = {});
