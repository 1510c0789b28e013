#pragma once
// What our caster shows live: where it listens, its clients, and each mountpoint's feed.

#include <cstdint>
#include <string>
#include <vector>

struct CasterMountStatus {
    std::string name;
    int clients = 0;           // streaming this mountpoint
    uint64_t bytesIn = 0;      // pushed into it
    double bitsPerSecond = 0;  // measured over the feed so far

    bool operator==(const CasterMountStatus&) const = default;
};

// A client streaming a mountpoint.
struct CasterStreamStatus {
    std::string peer;  // "ADDRESS:PORT"
    std::string mount;
    int64_t sinceMs = 0;  // when it connected, on the caster's clock
    uint64_t bytesSent = 0;

    bool operator==(const CasterStreamStatus&) const = default;
};

struct CasterStatus {
    bool listening = false;
    std::string endpoint;  // "ADDRESS:PORT"
    bool tls = false;      // clients must speak TLS
    int clients = 0;       // connected, streaming or not
    uint64_t bytesSent = 0;
    uint64_t clientsRefused = 0;      // over the client limit, answered 503 or cut off
    uint64_t clientsDropped = 0;      // fell too far behind
    uint64_t clientsUnauthorized = 0;  // answered 401
    std::vector<CasterMountStatus> mounts;
    std::vector<CasterStreamStatus> streams;
    // Why the users file's last change was not taken; empty when it was.
    std::string usersFileError;

    bool operator==(const CasterStatus&) const = default;
};
