#include "converter/CRinexCommandLineInfo.h"

#include <strings.h>

namespace {

bool IsSlashSwitch(const std::string& arg) {
    if (arg.size() != 2 || arg[0] != '/') return false;
    const char letter = arg[1];
    return letter == 'F' || letter == 'f' || letter == 'D' || letter == 'd' || letter == 'C' || letter == 'c';
}

bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

}  // namespace

void CRinexCommandLineInfo::ParseParam(const std::string& param, bool isSwitch) {
    if (isSwitch) {
        if (SameText(param, "F")) {
            hasInputList = true;
        } else if (SameText(param, "D")) {
            hasOutputDirFile = true;
        } else if (SameText(param, "C")) {
            hasSettingsFile = true;
        }
        return;
    }
    // A plain argument fills every path whose switch came and that is still empty.
    if (hasInputList && inputList.empty()) inputList = param;
    if (hasOutputDirFile && outputDirFile.empty()) outputDirFile = param;
    if (hasSettingsFile && settingsFile.empty()) settingsFile = param;
}

void CRinexCommandLineInfo::ParseCommandLine(int argc, const char* const argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i] == nullptr ? std::string() : std::string(argv[i]);
        const bool isSwitch = (!arg.empty() && arg[0] == '-') || IsSlashSwitch(arg);
        ParseParam(isSwitch ? arg.substr(1) : arg, isSwitch);
    }
}
