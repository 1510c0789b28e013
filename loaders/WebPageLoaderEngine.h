#pragma once
// Uploads a folder of web pages into the receiver's drive one file at a time with "[WEBLOADB]"
// blocks: ping (which also picks 16- or 32-bit counts), per file a setup, 1400-byte chunks each
// after the previous one's answer and a CRC check (a refused CRC sends the file again), then the
// write to the drive and the wait for the unit to restart, over USB after closing and
// re-opening the port. Driven by the progress dialog like BootLoaderEngine. Qt-free.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "flexio/ReceiverLink.h"
#include "loaders/CWebPageFileSet.h"
#include "loaders/LoaderHost.h"
#include "loaders/LoaderStateClock.h"
#include "loaders/LoaderStateTable.h"
#include "loaders/LoaderTimeLimit.h"
#include "loaders/WebLoadReply.h"
#include "platform/Clock.h"

class WebPageLoaderEngine {
  public:
    enum Link { kSerial = 0, kUsb = 1, kBluetooth = 2, kEthernet = 3 };
    // The states by what each waits for; the numbers show in the time-out texts.
    enum Step : int {
        kIdle = 0,
        kWaitPingReply = 1,
        kNextFile = 2,
        kWaitSetupReply = 3,
        kWaitDataReply = 4,
        kWaitCrcReply = 5,
        kWaitWriteReply = 6,
        kWaitCancelReply = 7,
        kWaitUsbClosed = 8,
        kWaitUsbReopened = 9,
        kWaitRestart = 10,
    };
    static constexpr int kChunk = 1400;
    static constexpr int kMaxRetries = LoaderStateClock::kMaxRetries;
    static constexpr int kMaxCrcFailures = 5;

    struct Port {
        std::string name = "COM3";
        char parityLetter = 'N';
    };

    // The host, the link and the clock must outlive the engine.
    WebPageLoaderEngine(std::string folder, uint8_t receiverPortId, Port port, LoaderHost& host,
                        const ReceiverLink& link, const Clock& clock);

    void Start();
    void OnTimer();
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);
    void Cancel();

    Step State() const { return Step(table_.State()); }
    bool WideCount() const { return wideCount_; }

  private:
    // The web-load function a state awaits.
    using StateTable = LoaderStateTable<WebPageLoaderEngine, WebLoadReply, LoaderTimeLimit, uint8_t>;
    static const StateTable::Row kStateRows[];
    static std::span<const StateTable::Row> StateRows();

    void SetState(Step state);
    // Entry actions.
    void EnterPing();
    void EnterNextFile();
    void EnterSetup();
    void EnterCrcCheck();
    void EnterWrite();
    void EnterCancel();
    void EnterUsbClosed();
    void EnterUsbReopened();
    void EnterRestart();
    // Resends and ticks.
    void StopTimer(int elapsedSeconds);
    void ResendLastFrame();
    void WarnMissedWriteWorking();
    void OnRestartTick(int elapsedSeconds);
    // Time-out steps.
    void StopOnTimeOut();
    void AbandonOnTimeOut();
    void ReopenUsb();
    void PingReopenedUnit();
    // Reply steps.
    void OnPingReply(const WebLoadReply& reply);
    void OnSetupReply(const WebLoadReply& reply);
    void OnDataReply(const WebLoadReply& reply);
    void OnCrcReply(const WebLoadReply& reply);
    void OnWriteReply(const WebLoadReply& reply);
    void OnCancelReply(const WebLoadReply& reply);
    // The restarted unit answered its ping.
    void OnUnitUp();
    // The state's awaited function; a ping is answered in either count width.
    bool Awaited(const WebLoadReply& reply) const;

    void Stop();
    void LogError(const std::string& text, bool stop);
    // An error that cancels the upload on the receiver too.
    void Abandon(const std::string& text);
    void SendBlock(uint8_t function, uint8_t pass, uint32_t count, const uint8_t* data, size_t dataSize);
    void SendWebPing();
    void SendUnitPing();
    void SendChunk();
    void OnRefusalText(const std::string& text);
    bool SerialInputOpen() const;
    bool NetworkInputOpen() const;
    // Listens for the replies on the open inputs, or stops listening, and logs on which.
    void AddNotifications();
    void RemoveNotifications();
    void EndWith(LoaderHost::Outcome outcome);

    const std::vector<std::string> keywords_{"[WEBLOADB]", "[??]", "[PING]", "[PIOPING]", "[OK]"};
    std::string folder_;
    Port port_;
    LoaderHost& host_;
    const ReceiverLink& receiverLink_;
    StateTable table_;
    CWebPageFileSet files_;
    int link_ = kSerial;
    bool wideCount_ = false;
    bool ready_ = true;
    std::vector<uint8_t> lastFrame_;
    unsigned pingCount_ = 0;
    unsigned unitPingCount_ = 0;
    // Refused CRCs in a row, for this upload only.
    int crcFailures_ = 0;
};
