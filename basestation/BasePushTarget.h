#pragma once
// One caster the base pushes its frames to, with its own messages and rates when it asks for
// them. Written as ntrip://[USER[:PASSWORD]@]HOST[:PORT]/MOUNT (NTRIP 2), ntrips:// (NTRIP 2 over
// TLS) or ntrip1:// (NTRIP 1, "SOURCE"), optionally followed by ?KEY=VALUE&...: msm=4|7,
// station=SECONDS (1006, 1033, 1230; 1 to 600), ephemerides=SECONDS (1 to 600), id=STATION (0 to
// 4095). Qt-free.

#include <optional>
#include <string>
#include <string_view>

#include "base/BaseMessageScheduler.h"
#include "ntrip/NtripServerSettings.h"

struct BasePushTarget {
    NtripServerSettings server;
    // Empty: the base's own messages and rates.
    std::optional<BaseMessageSettings> messages;

    // At most this many at once.
    static constexpr int kMaxTargets = 4;

    // version: the NTRIP version where the address does not say (ntrip1:// does); base: what a
    // target's own messages start from. Empty with the reason in error, which never repeats the
    // address.
    static std::optional<BasePushTarget> Parse(std::string_view text, int version,
                                               const BaseMessageSettings& base, std::string& error);
    // The address without its messages part, as NtripUrl reads it (ntrip1:// as ntrip://), and
    // whether it asked for NTRIP 1.
    static std::string AddressPart(std::string_view text, bool* ntrip1);
};
