#include "model/ReceiverModelFeed.h"

#include <memory>
#include <utility>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIOMessages.h"

ReceiverModelFeed::ReceiverModelFeed(const ReceiverWindowServices& services, ReceiverModel& model)
    : services_(services),
      model_(model),
      handle_(services.router.Register(this)),
      subscriptions_(services.link, handle_) {
    subscriptions_.Add("ALL");
    subscriptions_.SetEnabled(true);
    services_.events.RegisterEventWindow(handle_);
    model_.SetFollowOpenInputs([this] { subscriptions_.SubscribeAll(); });
}

ReceiverModelFeed::~ReceiverModelFeed() {
    model_.SetFollowOpenInputs(nullptr);
    subscriptions_.UnsubscribeAll();
    services_.events.UnregisterEventWindow(handle_);
    services_.router.Unregister(handle_);
}

intptr_t ReceiverModelFeed::OnWindowMessage(WindowMessage& msg) {
    if (msg.id == WM_FLEXIO_CONNECTION) {
        const int event = int(msg.lParam);
        subscriptions_.OnConnectionEvent(int(msg.wParam), event);
        if (event == FLEXIO_SERIAL_OPENED || event == FLEXIO_PLAYBACK_OPENED || event == FLEXIO_ETHERNET_OPENED)
            model_.InputOpened();
        return 0;
    }
    if (msg.id != WM_FLEXIO_PACKET) return 0;
    // Owned from here, and freed on every way out.
    const std::unique_ptr<MessagePayload> payload = std::move(msg.payload);
    const auto* packet = dynamic_cast<const CQZTFlexIOPacket*>(payload.get());
    if (packet == nullptr) return 1;
    model_.Take(packet->GetName(), packet->GetSourceId(), packet->GetType(), packet->GetData(),
                packet->GetLength());
    return 1;
}
