#pragma once
// A Bluetooth serial port of the simulated receiver, as the program sees /dev/rfcomm0: a node at
// a fixed path that leads to the pseudo-terminal of a PtyReceiver with the identity "BT", which
// answers "[PING]" and the "[PIOPING]" keep-alive: at any line speed, or only at its own when made
// with one (a radio bridge whose serial side has a set rate ignores what comes at another). Going
// out of range hangs the line up and takes the node away; coming back brings a new receiver up
// behind the same node, at the same speed, so a program that opens the path again finds it.

#include <memory>
#include <string>

#include "platform/Clock.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"

class SimBluetoothPort {
  public:
    static constexpr const char* kIdentity = "BT";

    // nodePath's folder must exist and the path must be free; baud as PtyReceiver takes it. Throws
    // std::runtime_error when the receiver or the node cannot be made. The clock must outlive the
    // port.
    explicit SimBluetoothPort(std::string nodePath, int baud = PtyReceiver::kAnySpeed,
                              const Clock& clock = SharedSteadyClock());
    ~SimBluetoothPort();  // removes the node
    SimBluetoothPort(const SimBluetoothPort&) = delete;
    SimBluetoothPort& operator=(const SimBluetoothPort&) = delete;

    const std::string& NodePath() const { return nodePath_; }
    bool InRange() const { return inRange_; }
    // The receiver behind the node, or the one that hung up while out of range.
    PtyReceiver& Receiver() { return *receiver_; }

    // Hangs the line up and removes the node; true once the line is down within timeoutMs.
    bool GoOutOfRange(int timeoutMs = 2000);
    // A new receiver behind the same node. Throws std::runtime_error as the constructor does.
    void ComeBack();

  private:
    const std::string nodePath_;
    const int baud_;
    const Clock& clock_;
    std::unique_ptr<PtyReceiver> receiver_;
    bool inRange_ = false;
};
