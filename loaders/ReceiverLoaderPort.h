#pragma once
// The loaders' receiver port over the real I/O layer: sends on the receiver's port and network
// input, whichever are open, hands over the model's packets of the listed names, and moves the
// PC's port (its speed kept in the program's receiver port settings). UI thread only.

#include <set>
#include <string>
#include <string_view>

#include "flexio/ReceiverPortControl.h"
#include "flexio/ReceiverSubscriptions.h"
#include "loaders/LoaderPort.h"
#include "loaders/ReceiverPortLink.h"
#include "model/ReceiverObserver.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageTarget.h"

class ReceiverLoaderPort final : public LoaderLink, private MessageTarget, private ReceiverObserver {
  public:
    // Everything given outlives the port; a speed change is kept in currentBaud.
    ReceiverLoaderPort(const ReceiverWindowServices& services, ReceiverPortControl& port, int& currentBaud);
    ~ReceiverLoaderPort() override;
    ReceiverLoaderPort(const ReceiverLoaderPort&) = delete;
    ReceiverLoaderPort& operator=(const ReceiverLoaderPort&) = delete;

    void SetPacketHandler(PacketHandler handler) override { handler_ = std::move(handler); }
    bool SendBytes(const std::vector<uint8_t>& bytes) override;
    bool SendCommand(const std::string& text) override;
    void SubscribeKeywords(const std::vector<std::string>& keywords) override;
    void UnsubscribeKeywords() override;
    int CurrentBaud() const override { return port_.CurrentBaud(); }
    bool ReconfigurePort(const std::string& config, int baud) override { return port_.Reconfigure(config, baud); }
    bool ClosePort() override { return port_.Close(); }
    bool OpenPort(const std::string& config) override { return port_.Open(config); }
    // The window the port sends as.
    WindowHandle Handle() const { return handle_; }

  private:
    intptr_t OnWindowMessage(WindowMessage&) override { return 0; }
    void OnReceiverUpdate(const ReceiverUpdate& update) override;

    ReceiverModel& model_;
    MessageRouter& router_;
    const WindowHandle handle_;
    ReceiverSubscriptions sender_;
    ReceiverPortLink port_;
    std::set<std::string, std::less<>> listed_;
    PacketHandler handler_;
    bool observing_ = false;
};
