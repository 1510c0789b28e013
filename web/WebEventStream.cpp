/*
 * Turns a subscription into the byte stream of Server-Sent Events that Read hands out piece by
 * piece. pending_ holds text not yet fully copied, and sent_ counts how much of it went out. When
 * all of it is sent, Read checks for closing and admission, and then Refill waits on Take. Refill
 * then produces events, a keep-alive, or nothing once the subscription is closed. Read returns 0
 * only at the stream's end.
 */
#include "web/WebEventStream.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sent first: the browser's EventSource comes back this soon after a lost connection.
constexpr const char* kStreamStart = "retry: 2000\n\n";

std::string WithoutLineBreaks(const std::string& text) {
    std::string out = text;
    // A line break in the name would end the event field early, so the name loses them.
    std::erase_if(out, [](char c) { return c == '\n' || c == '\r'; });
    return out;
}

}  // namespace

WebEventStream::WebEventStream(std::shared_ptr<WebEventHub::Subscription> subscription,
                               std::chrono::milliseconds keepAlive)
    : subscription_(std::move(subscription)), keepAlive_(keepAlive), pending_(kStreamStart) {}

// Example: name state with data a\nb becomes event: state, data: a, data: b and a blank line. A \r
// is dropped because SSE treats it as a line end too.
std::string WebEventStream::Format(const WebEventHub::Event& event) {
    std::string out = "event: " + WithoutLineBreaks(event.name) + "\n";
    size_t start = 0;
    while (true) {
        const size_t end = event.data.find('\n', start);
        std::string line =
            event.data.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::erase(line, '\r');
        out += "data: " + line + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out + "\n";
}

void WebEventStream::Refill() {
    const std::vector<WebEventHub::Event> events = subscription_->Take(static_cast<int>(keepAlive_.count()));
    if (events.empty()) {
        // When nothing came within the keep-alive interval, a comment is sent instead. On a closed
        // subscription pending_ stays empty, so Read's loop finds it closed and returns 0.
        if (!subscription_->Closed()) pending_ = ": keep-alive\n\n";
        return;
    }
    const uint64_t dropped = subscription_->Dropped();
    // Dropped is a running total, so only its growth is told: with 5 dropped and 2 already told,
    // the client gets dropped 3, ahead of the events taken now.
    if (dropped > droppedTold_) {
        pending_ += "event: dropped\ndata: {\"dropped\":" + std::to_string(dropped - droppedTold_) + "}\n\n";
        droppedTold_ = dropped;
    }
    for (const WebEventHub::Event& event : events) pending_ += Format(event);
}

void WebEventStream::CheckAdmission(std::function<bool()> stillAdmitted, const Clock& clock,
                                    std::chrono::milliseconds every) {
    stillAdmitted_ = std::move(stillAdmitted);
    clock_ = &clock;
    admissionEvery_ = every;
    // Starting the timer here puts the first check one interval after setup rather than on the
    // first Read.
    lastAdmitted_ = clock.Now();
}

bool WebEventStream::Admitted() {
    if (!stillAdmitted_ || clock_->Now() - lastAdmitted_ < admissionEvery_) return true;
    lastAdmitted_ = clock_->Now();
    if (stillAdmitted_()) return true;
    // A refused client's subscription is closed, so every later Read ends at once too.
    subscription_->Close();
    return false;
}

size_t WebEventStream::Read(char* buffer, size_t max) {
    // Loops because Refill can leave nothing to send. One filled pending_ is used up over several
    // Reads: 25 bytes with max 10 go out as 10, 10 and then 5.
    while (sent_ == pending_.size()) {
        pending_.clear();
        sent_ = 0;
        if (subscription_->Closed() || !Admitted()) return 0;
        Refill();
    }
    const size_t count = std::min(max, pending_.size() - sent_);
    std::memcpy(buffer, pending_.data() + sent_, count);
    sent_ += count;
    return count;
}

void WebEventStream::Close() { subscription_->Close(); }
