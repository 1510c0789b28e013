#pragma once
// The last phase of the single-image upload: resets the boot loader, over USB closes and re-opens
// the port and pings the restarted unit until it answers; a reset left unanswered is sent once
// more and then done by command. After a cancel it resets the receiver by command. It ends the
// run through the sequencer. Qt-free; time from the injected clock.

#include <span>

#include "loaders/BootLoadPhase.h"
#include "loaders/BootLoadProtocol.h"
#include "loaders/BootLoadSetup.h"
#include "loaders/LoaderHost.h"

class BootLoadRestart final : public BootLoadPhaseTable<BootLoadRestart> {
  public:
    BootLoadRestart(const BootLoadSetup& setup, BootLoadProtocol& protocol, LoaderHost& host,
                    BootLoadSequence& sequence, const Clock& clock);

  private:
    static const Table::Row kStateRows[];

    void EnterReset();
    void EnterUsbClosed();
    void EnterUsbReopened();
    void EnterUsbPing();
    void EnterFinalReset();
    void EnterCancelReset();
    void OnResetTick(int elapsedSeconds);
    void OnUsbPingTick(int elapsedSeconds);
    void ReopenUsb();
    void PingReopenedUsb();
    void OnUsbPingAnswered();
    void FinishUnansweredReset();
    void OnResetReply(const BootLoadReply& reply);
    void SendPortPing();

    const BootLoadSetup& setup_;
    BootLoadProtocol& protocol_;
    LoaderHost& host_;
};
