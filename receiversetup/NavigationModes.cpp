/*
 * Maps the three differential sources to table rows, and builds and reads the PRDGPSMODE lines by
 * row. Commands and queries are formed through ZephCommandLine. A reply is accepted only when its
 * packet name is registered as the correction-mode message and its first field names a source in
 * g_diffSources.
 */
#include "receiversetup/NavigationModes.h"

#include "receiversetup/ZephCommandLine.h"
#include "receiversetup/ZephReplyLine.h"
#include "message/MessageRegistry.h"
#include "message/TextHelpers.h"

namespace {
constexpr const char* kNavigationModeCommand = "PRDGPSMODE";
}

const std::array<std::string, kDiffSourceCount> g_diffSources = {"RTCM1", "WAASEGNOS", "HRQJV"};

int FindDiffSource(const std::string& name) {
    for (int row = 0; row < kDiffSourceCount; ++row) {
        if (g_diffSources[size_t(row)] == name) return row;
    }
    return -1;
}

std::string NavigationModeCommand(int row, bool on) {
    // Guards the table index, so an unknown row gets an empty string instead of a line.
    if (row < 0 || row >= kDiffSourceCount) return "";
    return ZephCommandLine(kNavigationModeCommand, g_diffSources[size_t(row)] + (on ? ",ON" : ",OFF"));
}

std::string NavigationModeQuery() { return ZephCommandLine(kNavigationModeCommand); }

std::optional<NavigationModeReply> ParseNavigationModeReply(const std::string& packetName,
                                                            const std::string& text) {
    if (MessageRegistry::IdOf(packetName) != MessageId::kCorrectionMode) return std::nullopt;
    const std::string normalized = NormalizeReplyText(text);
    // Both fields are read from the normalized text, so a source written in lower case still
    // matches the upper-case table.
    const int row = FindDiffSource(GetReplyField(normalized, 0, true));
    if (row < 0) return std::nullopt;
    return NavigationModeReply{row, GetReplyField(normalized, 1, true) == "ON"};
}
