#pragma once
// The first phase of the single-image upload: asks the boot loader's version for the block size,
// hands the receiver over to its boot loader (ASCII ping, then the hand-over speed), pings the
// boot loader and moves it and the PC's port to the chosen speed where the link allows. It ends
// by entering the setup of the transfer. Qt-free; time from the injected clock.

#include <cstdint>
#include <span>
#include <string>

#include "loaders/BootLoadPhase.h"
#include "loaders/BootLoadProtocol.h"
#include "loaders/BootLoadSetup.h"
#include "loaders/LoaderHost.h"

class BootLoadHandshake final : public BootLoadPhaseTable<BootLoadHandshake> {
  public:
    // The pause after the PC's port moved to the chosen speed, before the ping at that speed.
    static constexpr int kBaudSettleMs = 200;

    BootLoadHandshake(BootLoadSetup& setup, BootLoadProtocol& protocol, LoaderHost& host,
                      BootLoadSequence& sequence, const Clock& clock);

    // The buffer choice: long blocks or short ones, without asking the boot loader.
    void ChooseBlocks(bool longBlocks) { longBuffer_ = longBlocks; }
    bool LongBuffer() const { return longBuffer_; }
    // The boot loader's text replies: "[VERSION]" (asked in the first state) and "[BOOTLOADA]"
    // (its answer to the hand-over ping); each ignored in any other state.
    void OnVersionText(const std::string& text);
    void OnHandOverText(const std::string& text);
    // The boot loader talks at the hand-over speed; a port whose speed may change goes there first.
    void HandOverBaud();

  private:
    static const Table::Row kStateRows[];

    void EnterVersion();
    void EnterHandOver();
    void EnterBootPing();
    void EnterBaud();
    void EnterPingAtNewBaud();
    void SendAsciiPing();
    void ResendBootPing();
    void UseShortBlocks();
    void HandOverAtTimeOut();
    void OnBaudTick(int elapsedSeconds);
    void OnBootPingReply(const BootLoadReply& reply);
    void OnBaudReply(const BootLoadReply& reply);
    void OnPingAtNewBaudReply(const BootLoadReply& reply);

    BootLoadSetup& setup_;
    BootLoadProtocol& protocol_;
    LoaderHost& host_;
    const Clock& clock_;
    bool longBuffer_ = false;
    // While the PC's port settles at the chosen speed: when the pause ends; -1 otherwise.
    int64_t baudSettleUntilMs_ = -1;
};
