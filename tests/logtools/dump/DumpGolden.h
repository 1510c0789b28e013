#pragma once
// Runs a dump handler over a log the way the dump worker does (Reset, settings, WriteHeader,
// DumpNext until the end of the log) and compares what it wrote with a reviewed golden file.
// With DUMP_GOLDEN_UPDATE=1 in the environment the golden file is written instead.

#include <functional>
#include <string>
#include <vector>

#include "logtools/dump/DumpMessageHandler.h"

using DumpSettings = std::function<void(DumpMessageHandler&)>;

// Dump settings that end the dump at 518650 s, where the fixture logs' window closes.
inline void InWindow(DumpMessageHandler& handler) { handler.SetEndTime(518650.0); }

// The bytes the handler writes to its output file for the given log bytes.
std::string RunDump(DumpMessageHandler& handler, const std::string& log, const DumpSettings& settings = {});

// What a handler that writes GLONASS records into a second file wrote into both, and its line count.
struct SplitDumpOutput {
    std::string main;
    std::string glonass;  // empty without a second file
    int lineCount = 0;
};

// RunDump with the second file given to the handler after the settings (when withGlonassFile).
SplitDumpOutput RunSplitDump(DumpMessageHandler& handler, const std::string& log, bool withGlonassFile,
                             const DumpSettings& settings);

// Both files after the handler was given the second one and asked for its header twice.
SplitDumpOutput HeaderWrittenTwice(DumpMessageHandler& handler);

// Compares output with tests/logtools/data/dump/<goldenName> byte for byte.
void ExpectMatchesGolden(const std::string& output, const std::string& goldenName);

// The output's lines without their CR LF; fails the test when a line end is anything else.
std::vector<std::string> SplitDumpLines(const std::string& output);
// The TAB-separated cells of a line.
std::vector<std::string> SplitCells(const std::string& line);
