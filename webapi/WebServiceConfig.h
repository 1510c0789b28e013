#pragma once
// The switches a program runs with (its command line, with the configuration file's merged in),
// as the web API's "config": each switch of ours by its name without the dashes, a flag as "yes",
// a repeated switch's values joined by ", ", every address without its password. Passwords are
// never switches of their own (they come from the environment), so none can show.

#include <string>
#include <utility>
#include <vector>

#include "service/TessaviewCommandLine.h"

using WebConfigEntries = std::vector<std::pair<std::string, std::string>>;

WebConfigEntries WebServiceConfigOf(const std::vector<std::string>& arguments, CommandLineDialect dialect);
// {"key":"value", ...}
std::string WebConfigJson(const WebConfigEntries& entries);
