/*
 * Spots a loaded [PORT] command that targets the port the PC is on, and extracts its new rate so
 * the session can move the PC's port with it.
 */
#include "profiles/ProfilePcPort.h"

#include "receiversetup/ZephReplyLine.h"
#include "message/TextHelpers.h"

namespace {
constexpr const char* kPort = "[PORT]";
}

bool IsPcPortCommand(const std::string& command, const std::string& pingIdentity) {
    if (pingIdentity.empty() || !NormalizeReplyText(command).starts_with(kPort)) return false;
    return NormalizeReplyText(GetReplyField(command, 0, true)) == pingIdentity;
}

std::optional<std::string> PcPortRate(const std::string& command) {
    const std::string rate = GetReplyField(command, 1, true);
    for (const char* listed : {"115200", "57600", "38400", "19200", "9600", "4800", "2400", "1200"}) {
        // The rate is compared as text, so "09600" is refused.
        if (rate == listed) return rate;
    }
    return std::nullopt;
}
