#include "converter/ObsforgeShellCommandLine.h"

#include <optional>
#include <string_view>

#include "platform/ProgramInfoRequest.h"

namespace {

enum class ValueOption { kOutput, kSettings };

struct ValueOptionName {
    ValueOption option;
    std::string_view shortNames[2];  // "-o"; an unused one is empty
    std::string_view longName;       // "--output"
};

constexpr ValueOptionName kValueOptions[] = {
    {ValueOption::kOutput, {"-o", ""}, "--output"},
    {ValueOption::kSettings, {"-c", "-C"}, "--settings"},
};

struct OptionMatch {
    ValueOption option;
    std::optional<std::string> value;  // when it came in the same argument
};

// The value option the argument names, with the value it carries itself.
std::optional<OptionMatch> MatchValueOption(std::string_view argument) {
    for (const ValueOptionName& name : kValueOptions) {
        if (argument == name.longName) return OptionMatch{name.option, std::nullopt};
        if (argument.starts_with(name.longName) && argument.size() > name.longName.size() &&
            argument[name.longName.size()] == '=') {
            return OptionMatch{name.option, std::string(argument.substr(name.longName.size() + 1))};
        }
        for (std::string_view shortName : name.shortNames) {
            if (shortName.empty()) continue;
            if (argument == shortName) return OptionMatch{name.option, std::nullopt};
            if (argument.starts_with(shortName) && !argument.starts_with("--"))
                return OptionMatch{name.option, std::string(argument.substr(shortName.size()))};
        }
    }
    return std::nullopt;
}

ObsforgeShellCommandLine Mistake(std::string text) {
    ObsforgeShellCommandLine line;
    line.action = ObsforgeShellCommandLine::Action::kMistake;
    line.mistake = std::move(text);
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
        const std::optional<OptionMatch> match = MatchValueOption(argument);
        if (!match) return Mistake("unknown option '" + argument + "'");
        std::string value;
        if (match->value) {
            value = *match->value;
        } else if (i + 1 < argc && argv[i + 1] != nullptr) {
            value = argv[++i];
        } else {
            return Mistake("option '" + argument + "' needs a value");
        }
        if (value.empty()) return Mistake("option '" + argument + "' needs a value");
        if (match->option == ValueOption::kOutput) {
            line.outputDirectory = value;
        } else {
            line.hasSettingsFile = true;
            line.settingsFile = value;
        }
    }
    if (line.logs.empty()) return Mistake("no log to convert given");
    return line;
}

const char* ObsforgeUsageText() {
    return "Usage: obsforge [-o DIR] [-c SETTINGS] LOG...\n"
           "  or:  obsforge -F LIST -D DIRFILE [-C SETTINGS]\n"
           "  or:  obsforge\n"
           "Converts receiver logs to RINEX observation and navigation files.\n"
           "\n"
           "  -o, --output DIR       write the RINEX files into DIR (default: the current folder)\n"
           "  -c, --settings FILE    read KEY=value settings from FILE\n"
           "  -F LIST                convert the logs listed in LIST, one path per line\n"
           "  -D DIRFILE             into the folder named on DIRFILE's first line\n"
           "  -C SETTINGS            with the KEY=value settings of SETTINGS\n"
           "  -h, --help             show this help and exit\n"
           "      --version          show the version and exit\n"
           "\n"
           "Without arguments Obsforge opens its window.\n"
           "Exit status: 0 when every log was converted, 1 when one was not, 2 for a\n"
           "mistake on the command line, 128 plus the signal's number when stopped by\n"
           "SIGTERM or SIGINT. See obsforge(1) for the settings keys.\n";
}
