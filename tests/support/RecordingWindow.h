#pragma once
// A headless window for tests: registers with the router and records the packets, connection
// events and sent commands it is given. Every packet it receives is freed after recording.

#include <functional>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "platform/MessageRouter.h"
#include "platform/QueueMessageRouter.h"
#include "tests/support/WaitUntil.h"

class RecordingWindow : public MessageTarget {
public:
    struct Packet {
        std::string name;
        int sourceId;
        int type;
        std::string bytes;
    };
    struct Connection {
        int deviceId = 0;
        int event = 0;
        // From the FlexIOConnectionInfo payload; hasInfo false when the message came without one.
        bool hasInfo = false;
        int role = -1;
        int channel = -1;
        int cause = 0;
        int error = 0;
        std::string text;
    };

    // Registers with the router, which outlives it.
    explicit RecordingWindow(MessageRouter& router);
    ~RecordingWindow() override;
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    WindowHandle Handle() const { return handle_; }
    intptr_t OnWindowMessage(WindowMessage& msg) override;

    std::vector<Packet> packets;
    std::vector<Connection> connections;
    std::vector<std::string> commandsSent;
    // Every message id in arrival order, across kinds.
    std::vector<uint32_t> order;

private:
    MessageRouter& router_;
    WindowHandle handle_;
};

// A test's router, drained of what is left when it goes.
class ScopedQueueRouter {
public:
    ScopedQueueRouter();
    ~ScopedQueueRouter();
    ScopedQueueRouter(const ScopedQueueRouter&) = delete;
    ScopedQueueRouter& operator=(const ScopedQueueRouter&) = delete;

    QueueMessageRouter& Router() { return router_; }
    operator MessageRouter&() { return router_; }
    // Delivers messages until done() holds or timeoutMs passes; returns done().
    bool DrainUntil(const std::function<bool()>& done, int timeoutMs = int(kGenerousDeadline.count()));

private:
    QueueMessageRouter router_;
};
