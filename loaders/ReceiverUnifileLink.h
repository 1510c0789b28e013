#pragma once
// The multi-image download's port over the real I/O layer: the loaders' receiver port, the network
// input through the port control, and the connection session told of every speed change, so it
// connects again at the rate the receiver answers at. UI thread only.

#include "flexio/ReceiverConnection.h"
#include "loaders/ReceiverLoaderPort.h"
#include "loaders/UnifileLink.h"

class ReceiverUnifileLink final : public UnifileLink {
  public:
    // Everything given outlives the link; a speed change is kept in currentBaud.
    ReceiverUnifileLink(const ReceiverWindowServices& services, ReceiverPortControl& port,
                        ReceiverConnection& connection, int& currentBaud)
        : link_(services.link), port_(port), connection_(connection), loaderPort_(services, port, currentBaud) {}

    void SetPacketHandler(PacketHandler handler) override { loaderPort_.SetPacketHandler(std::move(handler)); }
    bool SendBytes(const std::vector<uint8_t>& bytes) override { return loaderPort_.SendBytes(bytes); }
    bool SendCommand(const std::string& text) override { return loaderPort_.SendCommand(text); }
    void SubscribeKeywords(const std::vector<std::string>& keywords) override {
        loaderPort_.SubscribeKeywords(keywords);
    }
    void UnsubscribeKeywords() override { loaderPort_.UnsubscribeKeywords(); }
    int CurrentBaud() const override { return loaderPort_.CurrentBaud(); }
    bool ReconfigurePort(const std::string& config, int baud) override;
    bool ClosePort() override { return loaderPort_.ClosePort(); }
    bool OpenPort(const std::string& config) override { return loaderPort_.OpenPort(config); }

    bool SendEthernetCommand(const std::string& text) override {
        return link_.SendEthernetCommand(text, loaderPort_.Handle());
    }
    bool CloseEthernetPort() override { return port_.CloseEthernetInput(); }
    std::string EthernetSettings() const override { return connection_.NetworkSettings(); }
    bool OpenEthernetPort(const std::string& settings) override { return port_.OpenEthernetInput(settings); }

  private:
    ReceiverLink& link_;
    ReceiverPortControl& port_;
    ReceiverConnection& connection_;
    ReceiverLoaderPort loaderPort_;
};
