#pragma once
// A loader dialog stand-in wired to a simulated receiver in the same process: what the engine
// sends goes to the receiver, the receiver's replies are cut into packets by the real framer and
// handed to the engine for the subscribed names. A receiver that hangs up closes the port. Records
// what the user would see.

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "loaders/LoaderHost.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

class SimLoaderHost : public LoaderHost {
  public:
    using PacketSink = std::function<void(const std::string& name, const uint8_t* data, size_t size)>;

    explicit SimLoaderHost(SimulatedReceiverProtocol& receiver) : receiver_(receiver) {}

    // Where delivered packets go (the engine's OnPacket).
    void SetPacketSink(PacketSink sink) { sink_ = std::move(sink); }
    // Hands the receiver's replies waiting so far (and extra bytes) to the engine.
    void Deliver(const std::string& extra = "");

    bool SendBytes(const std::vector<uint8_t>& bytes) override;
    bool SendCommand(const std::string& text) override;
    void SubscribeKeywords(const std::vector<std::string>& keywords) override;
    void UnsubscribeKeywords() override { subscribed_.clear(); }
    int CurrentBaud() const override { return baud_; }
    bool ReconfigurePort(const std::string& config, int baud) override;
    bool ClosePort() override;
    bool OpenPort(const std::string& config) override;
    void SetTimer(int periodMs) override { timerMs_ = periodMs; }
    void Log(const std::string& text) override { log_.push_back(text); }
    void LogRaw(const std::string& text) override { log_.push_back(text); }
    void SetStatus(const std::string& text) override { status_ = text; }
    void SetProgress(int percent) override {
        progress_ = percent;
        progressShown_.push_back(percent);
    }
    void ShowMessage(const std::string& text, Icon icon) override {
        messages_.push_back({text, icon, receiver_.ReceivedBytes().size()});
    }
    void EndDialog(Outcome outcome) override { outcomes_.push_back(outcome); }

    struct Message {
        std::string text;
        Icon icon;
        // How many bytes the receiver had been sent when the box came up.
        size_t receiverBytesBefore;
    };

    int baud_ = 115200;
    bool portOpen_ = true;
    int timerMs_ = 0;
    std::vector<std::string> log_;
    std::vector<std::string> configs_;
    std::vector<std::string> sentCommands_;
    std::vector<std::vector<uint8_t>> sentFrames_;
    std::string status_;
    int progress_ = 0;
    // Every value the bar was given, in order.
    std::vector<int> progressShown_;
    std::vector<Message> messages_;
    std::vector<Outcome> outcomes_;
    std::set<std::string> subscribed_;

    bool Logged(const std::string& line) const;

  private:
    void TakeHangUp();

    SimulatedReceiverProtocol& receiver_;
    CQZTFlexIOZephStreamProc framer_{0};
    std::string inbox_;
    PacketSink sink_;
};
