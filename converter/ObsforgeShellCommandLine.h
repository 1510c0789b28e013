#pragma once
// Obsforge's command line for the shell, beside the -F/-D/-C batch switches:
//   obsforge [-o DIR] [-c SETTINGS] [--rinex VERSION] [--short-names] [--crx] [--gzip] LOG...
// converts the logs given as arguments into DIR (default: the current folder);
//   obsforge --dialog [LOG...]
// opens the window with the logs listed, as the desktop's file manager asks it to;
//   obsforge --qc FILE [--nav NAV]... [--elevation-mask DEG] [--json OUT]
// checks the quality of one log or RINEX observation file.

#include <optional>
#include <string>
#include <vector>

#include "logtools/rinex/RinexVersionChoice.h"

struct ObsforgeShellCommandLine {
    enum class Action { kConvert, kDialog, kQualityCheck, kHelp, kVersion, kMistake };

    // Every argument after argv[0]: "-o DIR", "-oDIR", "--output DIR", "--output=DIR"; "-c FILE" (or
    // -C), "-cFILE", "--settings FILE", "--settings=FILE"; "--rinex VERSION", "--rinex=VERSION";
    // "--short-names", "--crx", "--gzip", "--dialog"; "-h", "--help", "--version"; "--" ends the
    // options; "--qc FILE", "--nav NAV" (each adds one), "--elevation-mask DEG", "--json OUT", each
    // also joined by '='. Any other argument that begins with '-', "-" alone excepted, is a mistake;
    // so is a version other than 2.10, 2.11 or 3.05, a conversion without a log, --dialog with any
    // option but logs, --qc beside a log or a conversion's option, --nav, --elevation-mask or
    // --json without --qc, and a mask that is no number from 0 up to 90. An option given twice
    // keeps its last value.
    static ObsforgeShellCommandLine Parse(int argc, const char* const argv[]);

    Action action = Action::kConvert;
    std::string outputDirectory;  // as given; empty when -o was not
    bool hasSettingsFile = false;
    std::string settingsFile;
    // What the command line asks for beyond the settings file, which it overrides.
    std::optional<RinexVersionChoice> version;
    bool shortNames = false;
    bool hatanaka = false;
    bool gzip = false;
    std::vector<std::string> logs;  // in the order given
    // kQualityCheck: the file to check, the navigation files, the mask in degrees, the JSON's path
    // (empty: none).
    std::string qualityFile;
    std::vector<std::string> navFiles;
    double elevationMaskDeg = 10;
    std::string jsonFile;
    std::string mistake;             // kMistake: what is wrong, in one line
    bool mistakeShowsUsage = false;  // the usage says more than a hint would
};

// The usage lines of both forms, for --help.
const char* ObsforgeUsageText();
