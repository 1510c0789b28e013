/*
 * Gives the short names of channel-status signal codes and tracking states from two fixed tables
 * indexed by the raw value, and null for any value outside a table.
 */
#include "views/ChannelSignalNames.h"

namespace {

// The index is the signal code. The last entry, code 30, is the empty text.
constexpr const char* kSignalCodes[ChannelSignalNames::kSignalCodeCount] = {
    "CWL1", "CWL2", "CWL5", "CAL1", "CAL2", "L2CM", "L2CL", "L5I",  "L5Q",  "MEM4", "MEM5",
    "PL1",  "PL2",  "YL1",  "YL2A", "YL1A", "YL2T", "YL1T", "E5AI", "E5AQ", "E5BI", "E5BQ",
    "E1B",  "E1C",  "E6B",  "E6C",  "G1C",  "G2C",  "G1P",  "G2P",  ""};

constexpr const char* kTrackingStates[ChannelSignalNames::kTrackingStateCount] = {
    "IDLE", "INVD", "SGDF", "FRQF", "BTSF", "WAIT", "STRT", "STRD", "MOVE",
    "HAND", "NCHS", "SGDR", "COHS", "FREQ", "YPIN", "YYIN", "AFCI", "AFCP",
    "AFCC", "NCHC", "BTSP", "FRMS", "CSTS", "WCDE", "LOCK", "COHY", "NOIS"};

}  // namespace

// Negative values fail the range test as well, so a code of -1 gives null instead of reading
// before the table.
const char* ChannelSignalNames::SignalCodeName(int code) {
    return code >= 0 && code < kSignalCodeCount ? kSignalCodes[code] : nullptr;
}

const char* ChannelSignalNames::TrackingStateName(int state) {
    return state >= 0 && state < kTrackingStateCount ? kTrackingStates[state] : nullptr;
}
