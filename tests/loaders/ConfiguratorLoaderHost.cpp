/*
 * Implements LoaderHost over the real receiver link and port. Sends and keyword subscriptions
 * carry the recording window's handle, so replies land in that window. RunUntilEnded pumps the
 * router, hands recorded packets to the engine and fires timer ticks from the clock. It keeps
 * going until EndDialog records an outcome or the time is up.
 */
#include "tests/loaders/ConfiguratorLoaderHost.h"

ConfiguratorLoaderHost::ConfiguratorLoaderHost(ReceiverLink& link, ReceiverPortControl& port,
                                               ScopedQueueRouter& router, const Clock& clock, int baud)
    : link_(link), portControl_(port), router_(router), clock_(clock), window_(router), baud_(baud) {}

bool ConfiguratorLoaderHost::SendBytes(const std::vector<uint8_t>& bytes) {
    return link_.SendBytes(bytes.data(), int(bytes.size()), window_.Handle());
}

bool ConfiguratorLoaderHost::SendCommand(const std::string& text) {
    return link_.SendCommand(text, window_.Handle());
}

// Only keywords the link accepts are recorded, so UnsubscribeKeywords undoes exactly those. With
// no serial input (-1), none are recorded.
void ConfiguratorLoaderHost::SubscribeKeywords(const std::vector<std::string>& keywords) {
    for (const std::string& keyword : keywords) {
        const int port = link_.GetSerialInputId();
        if (port != -1 && link_.SubscribeWindow(port, keyword, window_.Handle())) subscribed_.push_back(keyword);
    }
}

void ConfiguratorLoaderHost::UnsubscribeKeywords() {
    const int port = link_.GetSerialInputId();
    for (const std::string& keyword : subscribed_) {
        if (port != -1) link_.UnsubscribeWindow(port, keyword, window_.Handle());
    }
    subscribed_.clear();
}

bool ConfiguratorLoaderHost::ReconfigurePort(const std::string& config, int baud) {
    return port_.Reconfigure(config, baud);
}

bool ConfiguratorLoaderHost::ClosePort() { return port_.Close(); }

bool ConfiguratorLoaderHost::OpenPort(const std::string& config) { return port_.Open(config); }

// The first tick comes one period from now: a period of 100 set at 5000 ms fires at 5100 ms or
// later. A period of 0 stops ticks.
void ConfiguratorLoaderHost::SetTimer(int periodMs) {
    timerMs_ = periodMs;
    nextTickMs_ = clock_.NowMs() + periodMs;
}

bool ConfiguratorLoaderHost::RunUntilEnded(const PacketSink& packets, const TimerSink& timer, int timeoutMs) {
    const int64_t end = clock_.NowMs() + timeoutMs;
    size_t delivered = 0;
    // delivered indexes the window's packets, so each packet goes to the engine once, in order. A
    // recorded outcome ends the loop even if the time is not up.
    while (outcomes_.empty() && clock_.NowMs() < end) {
        router_.DrainUntil([&] { return window_.packets.size() > delivered; }, 10);
        // The engine may subscribe or send while handling a packet; take a copy first.
        while (delivered < window_.packets.size() && outcomes_.empty()) {
            const RecordingWindow::Packet packet = window_.packets[delivered++];
            packets(packet.name, reinterpret_cast<const uint8_t*>(packet.bytes.data()), packet.bytes.size());
        }
        if (timerMs_ > 0 && clock_.NowMs() >= nextTickMs_ && outcomes_.empty()) {
            nextTickMs_ = clock_.NowMs() + timerMs_;
            timer();
        }
    }
    return !outcomes_.empty();
}
