#include "app/ConnectionStateAdapter.h"

#include "flexio/FlexIOMessages.h"
#include "flexio/ReceiverChannelEvent.h"

ConnectionStateAdapter::ConnectionStateAdapter(MessageRouter& router, AppState& state)
    : state_(state), router_(router), handle_(router.Register(this)) {}

ConnectionStateAdapter::~ConnectionStateAdapter() { router_.Unregister(handle_); }

intptr_t ConnectionStateAdapter::OnWindowMessage(WindowMessage& msg) {
    if (msg.id != WM_FLEXIO_CONNECTION) return 0;
    OnConnectionEvent(int(msg.lParam), dynamic_cast<const FlexIOConnectionInfo*>(msg.payload.get()));
    return 0;
}

void ConnectionStateAdapter::OnConnectionEvent(int event, const FlexIOConnectionInfo* info) {
    const bool receiverChannel = IsReceiverChannelEvent(info);
    switch (event) {
        case FLEXIO_SERIAL_OPENED:
            if (receiverChannel) ReceiverLinkOpened(AppState::LinkKind::Serial);
            break;
        case FLEXIO_SERIAL_CLOSED:
        case FLEXIO_SERIAL_FAILED:
            if (receiverChannel && state_.GetLinkKind() != AppState::LinkKind::Ethernet) ReceiverLinkEnded();
            break;
        case FLEXIO_ETHERNET_OPENED:
            ReceiverLinkOpened(AppState::LinkKind::Ethernet);
            break;
        case FLEXIO_ETHERNET_CLOSED:
        case FLEXIO_ETHERNET_FAILED:
            if (state_.GetLinkKind() != AppState::LinkKind::Serial) ReceiverLinkEnded();
            break;
        case FLEXIO_LOG_CLOSED:
        case FLEXIO_LOG_FAILED:
            if (receiverChannel) state_.SetLogFile(std::string());
            break;
        case FLEXIO_PLAYBACK_OPENED:
            state_.SetPlaybackState(PlaybackState::Playing);
            break;
        case FLEXIO_PLAYBACK_CLOSED:
        case FLEXIO_PLAYBACK_ENDED:
        case FLEXIO_PLAYBACK_FAILED:
            state_.SetPlaybackState(PlaybackState::Stopped);
            break;
        default:
            break;
    }
}

void ConnectionStateAdapter::ReceiverLinkOpened(AppState::LinkKind kind) {
    state_.SetLinkKind(kind);
    state_.SetPortActive(true);
}

void ConnectionStateAdapter::ReceiverLinkEnded() {
    // The port's name stays: the connection dialog gives it and takes it back. A Bluetooth link
    // counts as connected while its keep-alive cycle closes the port and opens it again.
    state_.SetPortActive(false);
    state_.SetLinkKind(AppState::LinkKind::None);
}
