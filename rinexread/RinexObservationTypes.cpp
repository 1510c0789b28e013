/*
 * Turns a header's observation type names into slots, each a kind of value plus an index into a
 * list of distinct signal codes, so several types can fill one signal. Example: RINEX 2 types C1
 * L1 P2 L2 give codes 1C and 2W, with C1 and L1 as pseudorange and phase of code 0, and P2 and L2
 * as pseudorange and phase of code 1.
 */
#include "rinexread/RinexObservationTypes.h"

#include <algorithm>

namespace {

// The letter 'P' counts as a pseudorange too, for RINEX 2 P-code types.
ObservationKind KindOf(char letter) {
    switch (letter) {
        case 'C':
        case 'P': return ObservationKind::Pseudorange;
        case 'L': return ObservationKind::Phase;
        case 'D': return ObservationKind::Doppler;
        case 'S': return ObservationKind::Strength;
        default: return ObservationKind::None;
    }
}

// The RINEX 3 code of a RINEX 2 type; empty for a type that names no signal.
std::string Rinex2Code(std::string_view type, bool hasP2) {
    if (type.size() != 2 || KindOf(type[0]) == ObservationKind::None) return {};
    const char band = type[1];
    switch (band) {
        case '1': return type[0] == 'P' ? "1W" : "1C";
        case '2':
            if (type[0] == 'C') return "2X";
            if (type[0] == 'P') return "2W";
            return hasP2 ? "2W" : "2X";
        case '5':
        case '6':
        case '7':
        // P5 to P8 have no code; the other kinds take the band plus 'X', so L5 gives 5X.
        case '8': return type[0] == 'P' ? std::string() : std::string{band, 'X'};
        default: return {};
    }
}

std::string Rinex3Code(std::string_view type) {
    // The band must be a digit from 1 to 9 and the attribute non-blank; "C1C" gives "1C".
    if (type.size() != 3 || type[0] == 'P' || KindOf(type[0]) == ObservationKind::None) return {};
    if (type[1] < '1' || type[1] > '9' || type[2] == ' ') return {};
    return std::string(type.substr(1, 2));
}

}  // namespace

void ResolveObservationTypes(SystemObservationTypes& system, bool rinex2) {
    // Decided over the whole list, so an L2 listed before P2 still goes with 2W.
    const bool hasP2 = std::find(system.types.begin(), system.types.end(), "P2") != system.types.end();
    // Slots are reset, so a type without a code keeps kind None and signal 0.
    system.slots.assign(system.types.size(), ObservationSlot{});
    system.codes.clear();
    for (size_t i = 0; i < system.types.size(); ++i) {
        const std::string& type = system.types[i];
        const std::string code = rinex2 ? Rinex2Code(type, hasP2) : Rinex3Code(type);
        if (code.empty()) continue;
        auto found = std::find(system.codes.begin(), system.codes.end(), code);
        // A code seen before reuses its index; new codes are appended, which keeps first-use
        // order.
        if (found == system.codes.end()) found = system.codes.insert(system.codes.end(), code);
        system.slots[i].kind = KindOf(type[0]);
        system.slots[i].signal = int(found - system.codes.begin());
    }
}
