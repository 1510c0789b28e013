#include "tests/sim/SimCommand.h"

std::optional<SimCommand> ParseSimCommand(const std::string& unit) {
    if (unit.empty() || unit[0] != '[') return std::nullopt;
    const size_t close = unit.find(']');
    if (close == std::string::npos) return std::nullopt;
    SimCommand command{TrimBlanks(std::string_view(unit).substr(1, close - 1)), unit.substr(close + 1)};
    if (command.arguments.ends_with("\r\n")) command.arguments.resize(command.arguments.size() - 2);
    return command;
}

std::string TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}
