#pragma once
// A loader dialog stand-in over the real I/O layer: sends and subscribes through the receiver's
// link and port (a configurator in the end-to-end tests), receives packets in a recording window,
// and runs the engine's timer from the engine's clock. Records what the user would see.

#include <functional>
#include <string>
#include <vector>

#include "flexio/ReceiverLink.h"
#include "flexio/ReceiverPortControl.h"
#include "loaders/LoaderHost.h"
#include "loaders/ReceiverPortLink.h"
#include "platform/Clock.h"
#include "tests/support/RecordingWindow.h"

class ConfiguratorLoaderHost : public LoaderHost {
  public:
    using PacketSink = std::function<void(const std::string& name, const uint8_t* data, size_t size)>;
    using TimerSink = std::function<void()>;

    ConfiguratorLoaderHost(ReceiverLink& link, ReceiverPortControl& port, ScopedQueueRouter& router,
                           const Clock& clock, int baud);

    // Delivers packets and timer ticks until the dialog ends or timeoutMs passes; true when it ended.
    bool RunUntilEnded(const PacketSink& packets, const TimerSink& timer, int timeoutMs);

    bool SendBytes(const std::vector<uint8_t>& bytes) override;
    bool SendCommand(const std::string& text) override;
    void SubscribeKeywords(const std::vector<std::string>& keywords) override;
    void UnsubscribeKeywords() override;
    int CurrentBaud() const override { return port_.CurrentBaud(); }
    bool ReconfigurePort(const std::string& config, int baud) override;
    bool ClosePort() override;
    bool OpenPort(const std::string& config) override;
    void SetTimer(int periodMs) override;
    void Log(const std::string& text) override { log_.push_back(text); }
    void LogRaw(const std::string& text) override { log_.push_back(text); }
    void SetStatus(const std::string&) override {}
    void SetProgress(int) override {}
    void ShowMessage(const std::string& text, Icon) override { messages_.push_back(text); }
    void EndDialog(Outcome outcome) override { outcomes_.push_back(outcome); }

    std::vector<std::string> log_;
    std::vector<std::string> messages_;
    std::vector<Outcome> outcomes_;

  private:
    ReceiverLink& link_;
    ReceiverPortControl& portControl_;
    ScopedQueueRouter& router_;
    const Clock& clock_;
    RecordingWindow window_;
    std::vector<std::string> subscribed_;
    int baud_;
    ReceiverPortLink port_{portControl_, baud_};
    int timerMs_ = 0;
    int64_t nextTickMs_ = 0;
};
