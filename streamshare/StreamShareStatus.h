#pragma once
// What a sharing server has done since it started, as its window shows it.

#include <cstdint>
#include <string>
#include <vector>

struct StreamShareClientStatus {
    std::string peer;  // "ADDRESS:PORT"
    uint64_t bytesSent = 0;
    uint64_t queuedBytes = 0;
    uint64_t id = 0;  // the server's number for the client, unique in its run

    bool operator==(const StreamShareClientStatus&) const = default;
};

struct StreamShareStatus {
    bool listening = false;
    std::string endpoint;  // "127.0.0.1:2101", "[::]:2101"
    std::vector<StreamShareClientStatus> clients;
    uint64_t bytesSent = 0;             // to every client, since the start
    uint64_t clientsDropped = 0;        // disconnected because their queue was full
    uint64_t bytesDropped = 0;          // what those never got
    uint64_t clientsRefused = 0;        // over the limit of clients
    uint64_t clientBytesForwarded = 0;  // from clients to the receiver's port
    uint64_t clientBytesRefused = 0;    // from clients, with no receiver input open to take them

    bool operator==(const StreamShareStatus&) const = default;
};
