#pragma once
// Obsforge's command line: -F <input list file> -D <output directory file> [-C <settings file>].

#include <string>

class CRinexCommandLineInfo {
  public:
    // One argument after the program name, in order. For a switch, param is the argument without
    // its leading '-' or '/'.
    void ParseParam(const std::string& param, bool isSwitch);
    // Every argument after argv[0]. An argument beginning with '-' is a switch; one beginning with
    // '/' only when it is exactly "/F", "/D" or "/C" in either case, so absolute paths stay paths.
    void ParseCommandLine(int argc, const char* const argv[]);

    bool hasInputList = false;
    std::string inputList;
    bool hasOutputDirFile = false;
    std::string outputDirFile;
    bool hasSettingsFile = false;
    std::string settingsFile;
};
