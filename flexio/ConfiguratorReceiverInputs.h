#pragma once
// ReceiverInputs on the process's configurator; subscriptions post each packet to the window.

#include "flexio/ReceiverInputs.h"

class CQZTFlexIOConfigurator;

class ConfiguratorReceiverInputs : public ReceiverInputs {
  public:
    explicit ConfiguratorReceiverInputs(CQZTFlexIOConfigurator& configurator) : configurator_(configurator) {}

    int GetSerialInputId(int channel) const override;
    int GetPlaybackFileId() const override;
    int GetEthernetInputId() const override;

    bool SubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override;
    void UnsubscribeWindow(int deviceId, const std::string& name, WindowHandle window) override;

    bool SendCommand(const std::string& text, WindowHandle sender, int channel) override;
    bool SendEthernetCommand(const std::string& text, WindowHandle sender) override;
    bool SendBytes(const void* bytes, int length, WindowHandle sender, int channel) override;
    bool SendEthernetBytes(const void* bytes, int length, WindowHandle sender) override;

  private:
    CQZTFlexIOConfigurator& configurator_;
};
