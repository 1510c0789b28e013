#pragma once
// The receiver's differential correction sources and the "[PRDGPSMODE]" lines that set and report them.

#include <array>
#include <optional>
#include <string>

// Rows 0-2: "RTCM1" (RTCM code), "WAASEGNOS" (SBAS), "HRQJV" (the correction service).
inline constexpr int kDiffSourceCount = 3;
extern const std::array<std::string, kDiffSourceCount> g_diffSources;

// The row of a source name (exact match), -1 when it is not in the table.
int FindDiffSource(const std::string& name);

// "[PRDGPSMODE]WAASEGNOS,OFF\r\n" for row 1 off; "" for a row outside the table.
std::string NavigationModeCommand(int row, bool on);

// The query: "[PRDGPSMODE]\r\n".
std::string NavigationModeQuery();

struct NavigationModeReply {
    int row = -1;
    bool on = false;
};

// One reply line of a packet: blanks dropped, upper-cased, field 0 the source and field 1 the
// state; any state but ON is off. None for another packet name or a source not in the table.
std::optional<NavigationModeReply> ParseNavigationModeReply(const std::string& packetName,
                                                            const std::string& text);
