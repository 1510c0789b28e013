/*
 * Simulates stored profiles with one Profiles object on the heap, shared by the "[PROFILE]" and
 * "[USEPROFILE]" handlers. The current settings are a fixed list of lines that SAVEAS copies under
 * a name; stored profiles sit in a map, so listings come out in name order. The first field of
 * "[PROFILE]" picks the verb and the rest, if a comma is present, must be a quoted name.
 * "[USEPROFILE]" only records a name and never changes the current lines.
 */
#include "tests/sim/SimProfileCommands.h"

#include <map>
#include <memory>
#include <vector>

#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

using Lines = std::vector<std::string>;

struct Profiles {
    // Each line carries a check suffix; the process rates are those "[PROCESSRATE]" answers.
    Lines current = {"[OUTPUT]PVT1B,ONTIME,1*5A3C\r\n", "[PRDGPSMODE]WAASEGNOS,ON*1B2C\r\n",
                     "[PROCESSRATE]5,10*9518\r\n", "[PORT]1,115200,N*0F1E\r\n"};
    std::map<std::string, Lines> stored = {{"BASE", {"[OUTPUT]MEAS1B,ONTIME,1*0102\r\n"}},
                                           {"ROVER", {"[OUTPUT]PVT1B,ONTIME,.2*0304\r\n"}}};
    // Names a stored profile at the start; USEPROFILE may also set it to NONE.
    std::string inUse = "BASE";
};

// The name in double quotes at the start of text; "" when it is not quoted.
std::string Unquoted(const std::string& text) {
    const std::string trimmed = TrimBlanks(text);
    // Only the outer quotes are removed: "\"BASE\"" gives BASE, a lone quote is too short and
    // gives "", and blanks inside the quotes stay.
    if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"') return "";
    return trimmed.substr(1, trimmed.size() - 2);
}

std::string Listing(const Lines& lines) {
    std::string text = "[OK] PROFILE\r\n[PROFILE_BEGIN]\r\n";
    for (const std::string& line : lines) text += line;
    return text + "[PROFILE_END]\r\n";
}

std::string ProfileCommand(Profiles& profiles, const std::string& arguments) {
    const std::string ok = "[OK] PROFILE\r\n";
    const std::string refused = "[??] PROFILE\r\n";
    const size_t comma = arguments.find(',');
    const std::string verb = TrimBlanks(arguments.substr(0, comma));
    // Without a comma there is no name; with one, an unquoted name becomes "", which SAVEAS and
    // DELETE refuse.
    const std::string name = comma == std::string::npos ? "" : Unquoted(arguments.substr(comma + 1));
    if (verb == "LISTNAME") {
        std::string list = "[PROFILE]";
        for (const auto& [stored, lines] : profiles.stored)
            list += (list.size() > 9 ? ",\"" : "\"") + stored + "\"";
        return list + "\r\n";
    }
    if (verb == "OUTPUT" && comma == std::string::npos) return Listing(profiles.current);
    // With a comma, the named profile is listed; an unknown or unquoted name is refused.
    if (verb == "OUTPUT") {
        const auto profile = profiles.stored.find(name);
        return profile == profiles.stored.end() ? refused : Listing(profile->second);
    }
    if (verb == "SAVEAS" && !name.empty()) {
        // Replaces any profile of that name and leaves the in-use name as it was.
        profiles.stored[name] = profiles.current;
        return ok;
    }
    // A quoted ALL clears every stored profile; inUse keeps its name.
    if (verb == "DELETE" && name == "ALL") {
        profiles.stored.clear();
        return ok;
    }
    // erase returns the number removed, so an unknown name falls through to the refusal.
    if (verb == "DELETE" && profiles.stored.erase(name) == 1) return ok;
    return refused;
}

std::string UseProfileCommand(Profiles& profiles, const std::string& arguments) {
    // A query without arguments answers with the in-use name in quotes.
    if (TrimBlanks(arguments).empty()) return "[USEPROFILE]\"" + profiles.inUse + "\"\r\n";
    const std::string name = Unquoted(arguments);
    // NONE is taken without being stored; any other name must be stored, so an unquoted argument,
    // which becomes "", is refused.
    if (name != "NONE" && profiles.stored.count(name) == 0) return "[??] USEPROFILE\r\n";
    profiles.inUse = name;
    return "[OK] USEPROFILE\r\n";
}

}  // namespace

void AddProfileCommands(SimulatedReceiverProtocol& protocol) {
    auto profiles = std::make_shared<Profiles>();
    protocol.Handle("PROFILE", [profiles](SimReceiverState&, const SimCommand& command) {
        return ProfileCommand(*profiles, command.arguments);
    });
    protocol.Handle("USEPROFILE", [profiles](SimReceiverState&, const SimCommand& command) {
        return UseProfileCommand(*profiles, command.arguments);
    });
}
