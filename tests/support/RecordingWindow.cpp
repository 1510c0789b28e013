#include "tests/support/RecordingWindow.h"

#include <chrono>

#include "flexio/FlexIOMessages.h"

RecordingWindow::RecordingWindow(MessageRouter& router) : router_(router), handle_(router.Register(this)) {}

RecordingWindow::~RecordingWindow() { router_.Unregister(handle_); }

intptr_t RecordingWindow::OnWindowMessage(WindowMessage& msg) {
    order.push_back(msg.id);
    if (msg.id == WM_FLEXIO_PACKET) {
        const auto* packet = dynamic_cast<const CQZTFlexIOPacket*>(msg.payload.get());
        if (packet != nullptr) {
            packets.push_back({packet->GetName(), packet->GetSourceId(), packet->GetType(),
                               std::string(packet->GetData(), packet->GetLength())});
        }
        return 1;
    }
    if (msg.id == WM_FLEXIO_CONNECTION) {
        Connection connection;
        connection.deviceId = int(msg.wParam);
        connection.event = int(msg.lParam);
        if (const auto* info = dynamic_cast<const FlexIOConnectionInfo*>(msg.payload.get())) {
            connection.hasInfo = true;
            connection.role = info->role;
            connection.channel = info->channel;
            connection.cause = info->cause;
            connection.error = info->error;
            connection.text = info->text;
        }
        connections.push_back(connection);
    } else if (msg.id == WM_FLEXIO_COMMAND_SENT) {
        commandsSent.emplace_back(reinterpret_cast<const char*>(msg.lParam));
    }
    return 0;
}

ScopedQueueRouter::ScopedQueueRouter() = default;

ScopedQueueRouter::~ScopedQueueRouter() { router_.Drain(); }

bool ScopedQueueRouter::DrainUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    router_.Drain();
    while (!done()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        if (router_.WaitForMessages(int(std::min<long long>(left.count(), 50)))) router_.Drain();
    }
    return true;
}
