/*
 * Turns the arguments into name and value pairs in first-seen order for the web API's config, then
 * into a JSON object.
 */
#include "webapi/WebServiceConfig.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ntrip/SecretText.h"
#include "webapi/WebJsonObject.h"

WebConfigEntries WebServiceConfigOf(const std::vector<std::string>& arguments, CommandLineDialect dialect) {
    WebConfigEntries entries;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only "--" followed by something counts; a bare "--" and single-dash arguments are
        // skipped.
        if (argument.size() < 3 || argument.compare(0, 2, "--") != 0) continue;
        const size_t equals = argument.find('=');
        // "--log=dir" and "--log dir" both give the name "log".
        const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        if (!TessaviewCommandLine::IsSwitch(name, dialect)) continue;
        std::string value;
        // In the service dialect a flag takes no value, so the next argument is not swallowed as
        // one.
        if (dialect == CommandLineDialect::kService && TessaviewCommandLine::IsFlag(name)) {
            value = "yes";
        } else if (equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is consumed as the value. A switch at the very end keeps "".
            value = arguments[++i];
        }
        value = WithoutUrlPasswords(value);
        // A repeated switch is joined, so "--x a --x b" gives "a, b".
        const auto kept = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) { return entry.first == name; });
        if (kept == entries.end())
            entries.emplace_back(name, value);
        else
            kept->second += ", " + value;
    }
    return entries;
}

std::string WebConfigJson(const WebConfigEntries& entries) {
    WebJsonObject json;
    for (const auto& [key, value] : entries) json.Text(key, value);
    return json.Close();
}
