#pragma once
// The simulated receiver's second board, the I/O board: its own boot loader answers
// "[BOOTLOADPIOB]" blocks while the navigation board runs its application, and the receiver
// answers "[PIOVERSION]" (the I/O board's boot and application rows), "[PRODUCTINFO]" (product
// name and serial number) and "[PIORESET]" (counted). Its boot loader gives no erase reply. Faults
// are those of its boot loader target. Safe from any thread.

#include <memory>
#include <mutex>
#include <string>

#include "platform/Clock.h"
#include "tests/sim/SimBootLoaderTarget.h"

class SimulatedReceiverProtocol;

class SimIoBoard {
  public:
    explicit SimIoBoard(const Clock& clock) : bootLoader_(std::make_shared<SimBootLoaderTarget>(clock)) {
        bootLoader_->SetNoEraseReply();
    }

    static void Install(SimulatedReceiverProtocol& protocol, const std::shared_ptr<SimIoBoard>& board);

    SimBootLoaderTarget& BootLoader() { return *bootLoader_; }
    // "[PRODUCTINFO]" answers with name and serial; an empty serial leaves it out.
    void SetProduct(const std::string& name, const std::string& serial);
    void SetVersions(const std::string& pioBoot, const std::string& pioApp);
    int Resets() const;

  private:
    std::shared_ptr<SimBootLoaderTarget> bootLoader_;
    mutable std::mutex mutex_;
    std::string product_ = "VERIDON";
    std::string serial_ = "12345";
    std::string pioBoot_ = "PIOBOOT, 1.0.2";
    std::string pioApp_ = "PIOAPP, 2.3.4";
    int resets_ = 0;
};
