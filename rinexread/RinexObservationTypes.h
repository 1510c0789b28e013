#pragma once
// What each observation type of a file's header becomes: a kind of value of one signal, the
// signal named by its RINEX 3 band and attribute.
//
// RINEX 2 types are read as RINEX 3 codes in every system:
//   C1 -> 1C, P1 -> 1W, and L1, D1, S1 go with 1C;
//   C2 -> 2X, P2 -> 2W, and L2, D2, S2 go with 2W when the file has P2, else with 2X;
//   bands 5, 6, 7 and 8 (C5, L5, ... C8) -> 5X, 6X, 7X, 8X.
// RINEX 3 types carry their code ("C1C" -> 1C). Types of other kinds (channel numbers,
// ionosphere) and unknown ones are read over.

#include <string>
#include <string_view>
#include <vector>

enum class ObservationKind { None, Pseudorange, Phase, Doppler, Strength };

struct ObservationSlot {
    ObservationKind kind = ObservationKind::None;
    int signal = 0;  // index into the system's codes
};

struct SystemObservationTypes {
    std::vector<std::string> types;  // as the header names them
    std::vector<ObservationSlot> slots;
    std::vector<std::string> codes;  // "1C", "2W" ... in the order of first use
};

// Fills slots and codes from types. rinex2: the types are RINEX 2's two-character ones.
void ResolveObservationTypes(SystemObservationTypes& system, bool rinex2);
