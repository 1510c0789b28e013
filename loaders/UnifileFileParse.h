#pragma once
// The parse of a multi-image file, as a job off the UI thread does it: the image table, and the
// trace lines meant for the log window, kept for the window to show once the parse is handed
// back. Lines meant for the trace file are written by the parse itself.

#include <string>
#include <vector>

#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileTrace.h"
#include "loaders/tables/UnifileTraceSettings.h"

struct UnifileFileParse {
    // False when the file could not be opened, its size not told, or it is empty; a malformed line
    // only ends the table early.
    bool parsed = false;
    UnifileImageTable table;
    std::vector<std::string> windowLines;

    // A path that is not a regular file is not read: it is traced as a file that cannot be opened.
    static UnifileFileParse Run(const std::string& path, const UnifileTraceSettings& settings,
                                UnifileTrace::LocalClock localNow);
};
