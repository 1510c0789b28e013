#pragma once
// A headless dialog for end-to-end tests: a window on the test's router, talking to the
// receiver port (channel 3) of the real configurator. It sends, subscribes, and hands every
// packet it receives to the handler the test set.

#include <functional>
#include <string>

#include "platform/MessageRouter.h"
#include "platform/MessageTarget.h"

class CQZTFlexIOConfigurator;

class ConfiguratorDialogLink : public MessageTarget {
  public:
    using PacketHandler = std::function<void(const std::string& name, const std::string& data)>;

    // Registers with the router; it and the configurator must outlive the link.
    ConfiguratorDialogLink(MessageRouter& router, CQZTFlexIOConfigurator& configurator);
    ~ConfiguratorDialogLink() override;
    ConfiguratorDialogLink(const ConfiguratorDialogLink&) = delete;
    ConfiguratorDialogLink& operator=(const ConfiguratorDialogLink&) = delete;

    void SetPacketHandler(PacketHandler handler) { handler_ = std::move(handler); }
    bool Send(const std::string& text);
    bool SendBytes(const std::string& bytes);
    bool Subscribe(const std::string& name);
    bool Unsubscribe(const std::string& name);

    intptr_t OnWindowMessage(WindowMessage& msg) override;

  private:
    MessageRouter& router_;
    CQZTFlexIOConfigurator& configurator_;
    WindowHandle window_;
    PacketHandler handler_;
};
