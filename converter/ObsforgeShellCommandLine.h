#pragma once
// Obsforge's command line for the shell, beside the -F/-D/-C batch switches:
//   obsforge [-o DIR] [-c SETTINGS] LOG...
// converts the logs given as arguments into DIR (default: the current folder).

#include <string>
#include <vector>

struct ObsforgeShellCommandLine {
    enum class Action { kConvert, kHelp, kVersion, kMistake };

    // Every argument after argv[0]: "-o DIR", "-oDIR", "--output DIR", "--output=DIR"; "-c FILE" (or
    // -C), "-cFILE", "--settings FILE", "--settings=FILE"; "-h", "--help", "--version"; "--" ends the
    // options. Any other argument that begins with '-', "-" alone excepted, is a mistake; so is a
    // command line without a log. An option given twice keeps its last value.
    static ObsforgeShellCommandLine Parse(int argc, const char* const argv[]);

    Action action = Action::kConvert;
    std::string outputDirectory;  // as given; empty when -o was not
    bool hasSettingsFile = false;
    std::string settingsFile;
    std::vector<std::string> logs;  // in the order given
    std::string mistake;            // kMistake: what is wrong, in one line
};

// The usage lines of both forms, for --help.
const char* ObsforgeUsageText();
