/*
 * Plays the dialog side of a ConnectionHandshake in a test. Each port and network request the
 * handshake makes is passed on to the configurator, serial ones on the receiver channel, and
 * packets reaching the host's window go to the handshake's OnPacket. The host keeps the connection
 * string of the last serial open or reconfigure that the configurator accepted, so each command in
 * sent carries the rate and parity the port had when it went out. Timer calls only set a flag, and
 * the test decides when to tick.
 */
#include "tests/config/ConfiguratorHandshakeHost.h"

#include <gtest/gtest.h>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"

ConfiguratorHandshakeHost::ConfiguratorHandshakeHost(MessageRouter& router, CQZTFlexIOConfigurator& configurator,
                                                     const Clock& clock)
    : router_(router),
      configurator_(configurator),
      window_(router.Register(this)),
      handshake_(*this, clock, receiverPort) {}

ConfiguratorHandshakeHost::~ConfiguratorHandshakeHost() { router_.Unregister(window_); }

intptr_t ConfiguratorHandshakeHost::OnWindowMessage(WindowMessage& msg) {
    if (msg.id != WM_FLEXIO_PACKET) return 0;
    const auto* packet = dynamic_cast<const CQZTFlexIOPacket*>(msg.payload.get());
    if (packet != nullptr)
        handshake_.OnPacket(packet->GetName(), std::string(packet->GetData(), packet->GetLength()));
    return 1;
}

bool ConfiguratorHandshakeHost::OpenSerialInput(const std::string& config, bool overlapped) {
    if (!configurator_.OpenSerialInput(config, overlapped, CQZTFlexIOConfigurator::kReceiverChannel)) return false;
    // Stored only after the configurator accepts, so a refused change leaves the recorded string
    // as it was.
    serialConfig_ = config;
    return true;
}

bool ConfiguratorHandshakeHost::ReconfigureSerialInput(const std::string& config) {
    if (!configurator_.ReconfigureSerialInput(config, CQZTFlexIOConfigurator::kReceiverChannel)) return false;
    serialConfig_ = config;
    return true;
}

bool ConfiguratorHandshakeHost::CloseSerialInput() {
    // Cleared whatever the close returns.
    serialConfig_.clear();
    return configurator_.CloseSerialInput(CQZTFlexIOConfigurator::kReceiverChannel);
}

bool ConfiguratorHandshakeHost::IsConnectedPort(const std::string& port) const {
    return configurator_.IsConnectedPort(port);
}

bool ConfiguratorHandshakeHost::OpenEthernetInput(const std::string& config) {
    return configurator_.OpenEthernetInput(config);
}

bool ConfiguratorHandshakeHost::CloseEthernetInput() { return configurator_.CloseEthernetInput(); }

bool ConfiguratorHandshakeHost::SendCommand(const std::string& text) {
    // A command goes to the serial port when that port is open, and it is recorded there even if
    // the send then fails. It also goes to Ethernet when that is open, and then the Ethernet
    // result is returned. With neither open, nothing is recorded and false comes back.
    bool result = false;
    if (configurator_.IsSerialInputOpen(CQZTFlexIOConfigurator::kReceiverChannel)) {
        sent.push_back({text, serialConfig_});
        result = configurator_.SendCommand(text, window_, CQZTFlexIOConfigurator::kReceiverChannel);
    }
    if (configurator_.IsEthernetInputOpen()) result = configurator_.SendEthernetCommand(text, window_);
    return result;
}

bool ConfiguratorHandshakeHost::SendEthernetCommand(const std::string& text) {
    return configurator_.SendEthernetCommand(text, window_);
}

void ConfiguratorHandshakeHost::Subscribe(HandshakeInput input, const std::string& name) {
    const bool subscribed = input == HandshakeInput::kReceiverPort
                                ? configurator_.SubscribeToSerialInput(name, window_, CQZTFlexIOConfigurator::kReceiverChannel)
                                : configurator_.SubscribeToEthernetInput(name, window_);
    // The handshake would only see silence: the test says why.
    if (!subscribed) ADD_FAILURE() << "subscription of " << name << " refused";
}

void ConfiguratorHandshakeHost::Unsubscribe(HandshakeInput input, const std::string& name) {
    if (input == HandshakeInput::kReceiverPort) {
        configurator_.UnsubscribeFromSerialInput(name, window_, CQZTFlexIOConfigurator::kReceiverChannel);
    } else {
        configurator_.UnsubscribeFromEthernetInput(name, window_);
    }
}

// The question text is dropped and no answer is given here, so the test must answer through the
// handshake.
void ConfiguratorHandshakeHost::AskUseSilentPort(const std::string&) { shown.push_back("question"); }
