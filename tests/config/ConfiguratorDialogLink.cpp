/*
 * Gives an end-to-end test a window of its own. The constructor registers the link with the
 * router, and every send and subscription goes to the configurator's receiver channel tagged with
 * that window. Flexio packets that reach the window are unpacked into name and data strings for
 * the handler. The destructor unregisters the window.
 */
#include "tests/config/ConfiguratorDialogLink.h"

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"

ConfiguratorDialogLink::ConfiguratorDialogLink(MessageRouter& router, CQZTFlexIOConfigurator& configurator)
    : router_(router), configurator_(configurator), window_(router.Register(this)) {}

ConfiguratorDialogLink::~ConfiguratorDialogLink() { router_.Unregister(window_); }

bool ConfiguratorDialogLink::Send(const std::string& text) {
    return configurator_.SendCommand(text, window_, CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorDialogLink::SendBytes(const std::string& bytes) {
    return configurator_.SendBytes(bytes.data(), int(bytes.size()), window_, CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorDialogLink::Subscribe(const std::string& name) {
    return configurator_.SubscribeToSerialInput(name, window_, CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorDialogLink::Unsubscribe(const std::string& name) {
    return configurator_.UnsubscribeFromSerialInput(name, window_, CQZTFlexIOConfigurator::kReceiverChannel);
}

intptr_t ConfiguratorDialogLink::OnWindowMessage(WindowMessage& msg) {
    // Other messages return 0. A flexio message returns 1 even when it carries no packet or no
    // handler is set.
    if (msg.id != WM_FLEXIO_PACKET) return 0;
    const auto* packet = dynamic_cast<const CQZTFlexIOPacket*>(msg.payload.get());
    if (packet != nullptr && handler_)
        handler_(packet->GetName(), std::string(packet->GetData(), packet->GetLength()));
    return 1;
}
