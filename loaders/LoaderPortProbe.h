#pragma once
// The receiver-port probe of the loader dialogs: each showing pings the receiver and waits for
// its answer; the answer's first word names the port the PC is on; the first tick a whole second
// after showing ends the wait, answered or not. Qt-free; times in milliseconds from the caller.

#include <cstdint>
#include <string>

#include "loaders/ReceiverPortId.h"

class LoaderPortProbe {
  public:
    enum class TickResult {
        kEarly,     // less than a second since showing: keep waiting
        kAnswered,  // the wait ended with a reply
        kSilent,    // the wait ended without one
    };

    explicit LoaderPortProbe(PortWordTable table) : table_(table) {}

    void Shown(int64_t nowMs);
    // The text after "[PING]" or "[PIOPING]"; returns the new port id.
    uint8_t OnReply(const std::string& text);
    TickResult OnTick(int64_t nowMs);
    // The force-load path takes the receiver's port 2.
    void AssumePort(uint8_t portId) { receiverPortId_ = portId; }

    bool AwaitingPing() const { return awaitingPing_; }
    uint8_t ReceiverPortId() const { return receiverPortId_; }

  private:
    static constexpr int64_t kWaitMs = 1000;

    PortWordTable table_;
    uint8_t receiverPortId_ = 0;
    bool awaitingPing_ = false;
    int64_t shownAtMs_ = 0;
};
