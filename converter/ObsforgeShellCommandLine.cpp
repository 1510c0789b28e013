#include "converter/ObsforgeShellCommandLine.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "platform/ProgramInfoRequest.h"

namespace {

enum class ShellOption {
    kOutput,
    kSettings,
    kRinex,
    kShortNames,
    kCrx,
    kGzip,
    kDialog,
    kQc,
    kNav,
    kMask,
    kJson
};

struct ShellOptionName {
    ShellOption option;
    bool takesValue;
    std::string_view shortNames[2];  // "-o"; an unused one is empty
    std::string_view longName;       // "--output"
};

constexpr ShellOptionName kOptions[] = {
    {ShellOption::kOutput, true, {"-o", ""}, "--output"},
    {ShellOption::kSettings, true, {"-c", "-C"}, "--settings"},
    {ShellOption::kRinex, true, {"", ""}, "--rinex"},
    {ShellOption::kShortNames, false, {"", ""}, "--short-names"},
    {ShellOption::kCrx, false, {"", ""}, "--crx"},
    {ShellOption::kGzip, false, {"", ""}, "--gzip"},
    {ShellOption::kDialog, false, {"", ""}, "--dialog"},
    {ShellOption::kQc, true, {"", ""}, "--qc"},
    {ShellOption::kNav, true, {"", ""}, "--nav"},
    {ShellOption::kMask, true, {"", ""}, "--elevation-mask"},
    {ShellOption::kJson, true, {"", ""}, "--json"},
};

bool IsQualityOption(ShellOption option) {
    return option == ShellOption::kNav || option == ShellOption::kMask || option == ShellOption::kJson;
}

// Degrees from 0 up to 90, the whole text a number in the C locale's form.
std::optional<double> ParseMask(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value >= 90)
        return std::nullopt;
    return value;
}

struct OptionMatch {
    const ShellOptionName* name;
    std::optional<std::string> value;  // when it came in the same argument
};

// The option the argument names, with the value it carries itself. An option without a value
// matches only its whole name.
std::optional<OptionMatch> MatchOption(std::string_view argument) {
    for (const ShellOptionName& name : kOptions) {
        if (argument == name.longName) return OptionMatch{&name, std::nullopt};
        if (!name.takesValue) continue;
        if (argument.starts_with(name.longName) && argument.size() > name.longName.size() &&
            argument[name.longName.size()] == '=') {
            return OptionMatch{&name, std::string(argument.substr(name.longName.size() + 1))};
        }
        for (std::string_view shortName : name.shortNames) {
            if (shortName.empty()) continue;
            if (argument == shortName) return OptionMatch{&name, std::nullopt};
            if (argument.starts_with(shortName) && !argument.starts_with("--"))
                return OptionMatch{&name, std::string(argument.substr(shortName.size()))};
        }
    }
    return std::nullopt;
}

ObsforgeShellCommandLine Mistake(std::string text, bool showUsage = false) {
    ObsforgeShellCommandLine line;
    line.action = ObsforgeShellCommandLine::Action::kMistake;
    line.mistake = std::move(text);
    line.mistakeShowsUsage = showUsage;
    return line;
}

}  // namespace

ObsforgeShellCommandLine ObsforgeShellCommandLine::Parse(int argc, const char* const argv[]) {
    ObsforgeShellCommandLine line;
    switch (FindProgramInfoRequest(argc, argv)) {
        case ProgramInfoRequest::kHelp:
            line.action = Action::kHelp;
            return line;
        case ProgramInfoRequest::kVersion:
            line.action = Action::kVersion;
            return line;
        case ProgramInfoRequest::kNone:
            break;
    }
    bool optionsEnded = false;
    bool dialog = false;
    bool qc = false;
    std::string conversionOption;  // the first option that only a conversion takes
    std::string qualityOption;     // the first option that only a quality check takes
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i] == nullptr ? std::string() : std::string(argv[i]);
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.logs.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::optional<OptionMatch> match = MatchOption(argument);
        if (!match) return Mistake("unknown option '" + argument + "'");
        const ShellOption option = match->name->option;
        if (option == ShellOption::kDialog) {
            dialog = true;
            continue;
        }
        if (option == ShellOption::kQc) {
            qc = true;
        } else if (IsQualityOption(option)) {
            if (qualityOption.empty()) qualityOption = argument;
        } else if (conversionOption.empty()) {
            conversionOption = argument;
        }
        std::string value;
        if (match->name->takesValue) {
            if (match->value) {
                value = *match->value;
            } else if (i + 1 < argc && argv[i + 1] != nullptr) {
                value = argv[++i];
            } else {
                return Mistake("option '" + argument + "' needs a value");
            }
            if (value.empty()) return Mistake("option '" + argument + "' needs a value");
        }
        switch (option) {
            case ShellOption::kOutput:
                line.outputDirectory = value;
                break;
            case ShellOption::kSettings:
                line.hasSettingsFile = true;
                line.settingsFile = value;
                break;
            case ShellOption::kRinex:
                line.version = ParseRinexVersionChoice(value);
                if (!line.version)
                    return Mistake("RINEX version '" + value + "' is none of 2.10, 2.11 and 3.05");
                break;
            case ShellOption::kShortNames:
                line.shortNames = true;
                break;
            case ShellOption::kCrx:
                line.hatanaka = true;
                break;
            case ShellOption::kGzip:
                line.gzip = true;
                break;
            case ShellOption::kQc:
                line.qualityFile = value;
                break;
            case ShellOption::kNav:
                line.navFiles.push_back(value);
                break;
            case ShellOption::kMask:
                if (const std::optional<double> mask = ParseMask(value)) {
                    line.elevationMaskDeg = *mask;
                } else {
                    return Mistake("elevation mask '" + value + "' is no number of degrees from 0 up to 90");
                }
                break;
            case ShellOption::kJson:
                line.jsonFile = value;
                break;
            case ShellOption::kDialog:
                break;
        }
    }
    if (qc) {
        if (dialog) return Mistake("option '--dialog' is not for --qc");
        if (!conversionOption.empty()) return Mistake("option '" + conversionOption + "' is not for --qc");
        if (!line.logs.empty())
            return Mistake("--qc checks one file: '" + line.logs.front() + "' is one too many");
        line.action = Action::kQualityCheck;
        return line;
    }
    if (!qualityOption.empty()) return Mistake("option '" + qualityOption + "' is only for --qc");
    if (dialog) {
        if (!conversionOption.empty())
            return Mistake("option '" + conversionOption + "' is not for --dialog");
        line.action = Action::kDialog;
        return line;
    }
    if (line.logs.empty()) return Mistake("no log given", true);
    return line;
}

const char* ObsforgeUsageText() {
    return "Usage: obsforge [-o DIR] [-c SETTINGS] [--rinex VERSION] [--short-names]\n"
           "                [--crx] [--gzip] LOG...\n"
           "  or:  obsforge -F LIST -D DIRFILE [-C SETTINGS]\n"
           "  or:  obsforge [--dialog [LOG...]]\n"
           "  or:  obsforge --qc FILE [--nav NAV]... [--elevation-mask DEG] [--json OUT]\n"
           "Converts receiver logs to RINEX observation and navigation files, or checks the\n"
           "quality of a log or RINEX observation file.\n"
           "\n"
           "  -o, --output DIR       write the RINEX files into DIR (default: the current folder)\n"
           "  -c, --settings FILE    read KEY=value settings from FILE\n"
           "      --rinex VERSION    write RINEX 2.10, 2.11 or 3.05 (default: 2.10, or the\n"
           "                         settings' RINEXVERSION or OUTPUTV211)\n"
           "      --short-names      RINEX 3.05 with 8.3 names, not the IGS long names\n"
           "      --crx              observation files in Compact RINEX (Hatanaka, .crx)\n"
           "      --gzip             every file gzipped (.gz)\n"
           "  -F LIST                convert the logs listed in LIST, one path per line\n"
           "  -D DIRFILE             into the folder named on DIRFILE's first line\n"
           "  -C SETTINGS            with the KEY=value settings of SETTINGS\n"
           "      --dialog           open the window, with the LOGs in its list\n"
           "      --qc FILE          check the quality of a log or RINEX observation file\n"
           "                         (2.x or 3.0x; plain, Compact RINEX or gzip) and print\n"
           "                         a summary\n"
           "      --nav NAV          with --qc: a RINEX navigation file to place the\n"
           "                         satellites by (a log brings its own); may be repeated\n"
           "      --elevation-mask DEG  with --qc: count satellites above DEG (default 10)\n"
           "      --json OUT         with --qc: also write the figures as JSON into OUT\n"
           "  -h, --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Without arguments Obsforge opens its window. In the first form progress and\n"
           "results go to standard output, mistakes and failures to standard error.\n"
           "Exit status: 0 when every log was converted (or the file checked), 1 when one\n"
           "was not, 2 for a mistake on the command line or in the settings file, 128 plus\n"
           "the signal's number when stopped by SIGTERM or SIGINT. See obsforge(1) for the\n"
           "settings keys and the quality check's figures.\n";
}
