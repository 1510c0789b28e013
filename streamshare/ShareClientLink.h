#pragma once
// How the sharing server moves one client's bytes over its socket: as they are, or through a layer
// such as TLS whose handshake runs within the first reads and writes. Never blocks; owns the
// socket and closes it when destroyed. Only the server's thread uses it.

#include <cstddef>

struct ShareLinkIo {
    size_t bytes = 0;         // 0: nothing until the socket is ready again
    bool wantsWrite = false;  // ready for writing, whatever the call was
    bool gone = false;        // the client left or the link failed
};

class ShareClientLink {
  public:
    virtual ~ShareClientLink() = default;
    virtual ShareLinkIo Read(char* buffer, size_t size) = 0;
    virtual ShareLinkIo Write(const char* bytes, size_t size) = 0;
    // Bytes taken from the socket but not yet read, which no poll of it announces.
    virtual bool HasBuffered() const = 0;
    // True when the bytes go over the socket as they are, so another thread may send them itself.
    virtual bool WritesAsIs() const { return false; }
};
