#include "tests/sim/SimIoBoard.h"

#include "tests/sim/SimulatedReceiverProtocol.h"

void SimIoBoard::Install(SimulatedReceiverProtocol& protocol, const std::shared_ptr<SimIoBoard>& board) {
    // The navigation board passes the I/O board's blocks through, in its application and in its
    // boot loader alike.
    const auto blocks = [board](SimReceiverState&, const SimCommand& command) {
        return board->bootLoader_->Receive("[BOOTLOADPIOB]", command.arguments);
    };
    protocol.Handle("BOOTLOADPIOB", blocks);
    protocol.HandleInBootLoader("BOOTLOADPIOB", blocks);
    protocol.Handle("PIOVERSION", [board](SimReceiverState&, const SimCommand&) {
        std::lock_guard lock(board->mutex_);
        return "[PIOVERSION]" + board->pioBoot_ + "\r\n[PIOVERSION]" + board->pioApp_ + "\r\n";
    });
    protocol.Handle("PRODUCTINFO", [board](SimReceiverState&, const SimCommand&) {
        std::lock_guard lock(board->mutex_);
        return "[PRODUCTINFO]" + board->product_ + (board->serial_.empty() ? "" : "," + board->serial_) +
               "\r\n";
    });
    protocol.Handle("PIORESET", [board](SimReceiverState&, const SimCommand&) {
        std::lock_guard lock(board->mutex_);
        ++board->resets_;
        return std::string();
    });
}

void SimIoBoard::SetProduct(const std::string& name, const std::string& serial) {
    std::lock_guard lock(mutex_);
    product_ = name;
    serial_ = serial;
}

void SimIoBoard::SetVersions(const std::string& pioBoot, const std::string& pioApp) {
    std::lock_guard lock(mutex_);
    pioBoot_ = pioBoot;
    pioApp_ = pioApp;
}

int SimIoBoard::Resets() const {
    std::lock_guard lock(mutex_);
    return resets_;
}
