#pragma once
// The line a SimLink serves: a pseudo-terminal or a socket. Called on the link's thread only,
// apart from what a transport documents as safe from any thread.

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/WaitAny.h"

class SimTransport {
  public:
    virtual ~SimTransport() = default;

    // Adds the descriptors to wait on; wantRoom asks to be woken when a write would go through.
    virtual void AddWaitables(std::vector<Waitable>& list, bool wantRoom) = 0;
    // Reads what has arrived (accepting a new peer first where there is one) and appends it to
    // bytes. A line that has failed is closed or polled no more by the transport itself.
    virtual void Read(std::string& bytes) = 0;
    // Writes what the line takes now: the count written, 0 when it is full, -1 when it failed.
    virtual ssize_t Write(std::string_view bytes) = 0;
    // False while there is nobody to write to (a UDP receiver before the first datagram).
    virtual bool HasPeer() const = 0;
    // False while the far end's line is set to another speed than the receiver's.
    virtual bool SpeedMatches() const = 0;
    // Closes the line as an unplugged receiver or a dropped connection would.
    virtual void CloseLine() = 0;
    // Moves the receiver's own end of the line to another speed; false where a line has none.
    virtual bool ChangeLineSpeed(int /*baud*/) { return false; }
};
