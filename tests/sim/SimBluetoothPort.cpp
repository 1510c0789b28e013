/*
 * Keeps a symlink at the node path that points at a PtyReceiver's slave end. Going out of range
 * removes the link and hangs the receiver up. Coming back builds a fresh receiver and link.
 */
#include "tests/sim/SimBluetoothPort.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

SimBluetoothPort::SimBluetoothPort(std::string nodePath, int baud, const Clock& clock)
    : nodePath_(std::move(nodePath)), baud_(baud), clock_(clock) {
    ComeBack();
}

SimBluetoothPort::~SimBluetoothPort() {
    std::error_code error;
    std::filesystem::remove(nodePath_, error);
}

bool SimBluetoothPort::GoOutOfRange(int timeoutMs) {
    std::error_code error;
    std::filesystem::remove(nodePath_, error);
    inRange_ = false;
    // Succeeds only if both the removal and the hang-up succeed, but inRange_ is cleared either
    // way, so ComeBack always builds anew.
    return !error && receiver_->HangUp(timeoutMs);
}

void SimBluetoothPort::ComeBack() {
    // The constructor reaches this with inRange_ still false, so the first receiver is made here.
    if (inRange_) return;
    receiver_ = std::make_unique<PtyReceiver>(kIdentity, baud_, clock_);
    std::error_code error;
    std::filesystem::create_symlink(receiver_->SlavePath(), nodePath_, error);
    if (error) throw std::runtime_error("Bluetooth node " + nodePath_ + ": " + error.message());
    inRange_ = true;
}
