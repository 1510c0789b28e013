#include "daemon/ServiceConfigFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "ntrip/SecretText.h"
#include "service/TessaviewCommandLine.h"

namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The switch's name of a "--name" or "--name=value" argument; empty for anything else.
std::string SwitchName(const std::string& argument) {
    if (argument.size() < 3 || argument.compare(0, 2, "--") != 0) return {};
    return argument.substr(2, argument.find('=') - 2);
}

ServiceConfigFile::Result Bad(std::string error) {
    return {std::nullopt, WithoutUrlPasswords(std::move(error))};
}

}  // namespace

ServiceConfigFile::Result ServiceConfigFile::Merge(const std::vector<std::string>& arguments) {
    std::optional<std::string> path;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (SwitchName(arguments[i]) != "config") continue;
        if (path) return Bad("option '--config' given twice");
        const size_t equals = arguments[i].find('=');
        if (equals != std::string::npos) {
            path = arguments[i].substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            path = arguments[i + 1];
        }
        if (!path || path->empty()) return Bad("option '--config' needs a value");
    }
    if (!path) return {arguments, {}};
    std::ifstream in(*path, std::ios::binary);
    if (!in) return Bad("cannot read " + *path + ": " + std::strerror(errno));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Bad("cannot read " + *path);
    return MergeText(arguments, text, *path);
}

ServiceConfigFile::Result ServiceConfigFile::MergeText(const std::vector<std::string>& arguments,
                                                       const std::string& text, const std::string& name) {
    // The command line without its --config, and the switches it gives.
    std::vector<std::string> commandLine;
    std::set<std::string> given;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string key = SwitchName(arguments[i]);
        if (key == "config") {
            if (arguments[i].find('=') == std::string::npos) ++i;
            continue;
        }
        if (!key.empty()) given.insert(key);
        commandLine.push_back(arguments[i]);
    }
    std::vector<std::string> merged;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        const size_t equals = line.find('=');
        if (equals == std::string::npos) return Bad(where + "a line is KEY=value");
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (!TessaviewCommandLine::IsSwitch(key, CommandLineDialect::kService))
            return Bad(where + "unknown key '" + key + "'");
        if (given.contains(key)) continue;
        // A key that may come more than once (ntrip-server) takes every line of the file.
        if (!TessaviewCommandLine::IsRepeatable(key)) given.insert(key);
        if (TessaviewCommandLine::IsFlag(key)) {
            if (value != "yes" && value != "no") return Bad(where + "'" + key + "' is yes or no");
            if (value == "yes") merged.push_back("--" + key);
            continue;
        }
        // As one argument, so an empty value is told as the command line's would be.
        merged.push_back("--" + key + "=" + value);
    }
    merged.insert(merged.end(), commandLine.begin(), commandLine.end());
    return {merged, {}};
}
