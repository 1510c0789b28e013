/*
 * Fans published events out to subscribers. Publish keeps the latest event per name and appends to
 * each live subscriber's queue, Subscribe seeds a new queue with those latest events, and a
 * subscriber's Take drains its queue. Locks are taken hub first, then subscriber, and wake-ups go
 * out after the subscriber's lock is released. After Close, Publish does nothing and every Take
 * returns empty.
 */
#include "web/WebEventHub.h"

#include <algorithm>
#include <chrono>

void WebEventHub::Publish(const std::string& name, const std::string& json) {
    const Event event{name, json};
    std::lock_guard lock(mutex_);
    if (closed_) return;
    // Replacing in place keeps the names in the order they were first published, which is the
    // order a new subscriber receives them in.
    const auto last = std::find_if(last_.begin(), last_.end(), [&](const Event& kept) { return kept.name == name; });
    if (last == last_.end())
        last_.push_back(event);
    else
        *last = event;
    // Subscriptions whose holders have let them go are pruned here; apart from Close, this is the
    // only place that shrinks the list.
    std::erase_if(subscribers_, [](const std::weak_ptr<Subscription>& weak) { return weak.expired(); });
    for (const std::weak_ptr<Subscription>& weak : subscribers_) {
        const std::shared_ptr<Subscription> subscriber = weak.lock();
        if (!subscriber) continue;
        {
            std::lock_guard queueLock(subscriber->mutex_);
            // A full queue loses its oldest event: with 64 queued, the 65th publication drops the
            // first one and raises dropped_ to 1.
            if (subscriber->queue_.size() >= kQueueLimit) {
                subscriber->queue_.pop_front();
                ++subscriber->dropped_;
            }
            subscriber->queue_.push_back(event);
        }
        subscriber->ready_.notify_one();
    }
}

std::shared_ptr<WebEventHub::Subscription> WebEventHub::Subscribe() {
    auto subscriber = std::make_shared<Subscription>();
    std::lock_guard lock(mutex_);
    // A hub that is already closed hands out a subscription that starts closed, so its Take
    // returns at once.
    subscriber->closed_ = closed_;
    subscriber->queue_.assign(last_.begin(), last_.end());
    subscribers_.push_back(subscriber);
    return subscriber;
}

void WebEventHub::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (const std::weak_ptr<Subscription>& weak : subscribers_) {
        const std::shared_ptr<Subscription> subscriber = weak.lock();
        if (!subscriber) continue;
        {
            std::lock_guard queueLock(subscriber->mutex_);
            subscriber->closed_ = true;
        }
        subscriber->ready_.notify_all();
    }
    subscribers_.clear();
}

std::vector<WebEventHub::Event> WebEventHub::Subscription::Take(int timeoutMs) {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return closed_ || !queue_.empty(); });
    std::vector<Event> events(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.end()));
    queue_.clear();
    // Once closed, queued events are thrown away, so a reader stops without sending them.
    if (closed_) events.clear();
    return events;
}

bool WebEventHub::Subscription::Closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

void WebEventHub::Subscription::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
    }
    ready_.notify_all();
}

uint64_t WebEventHub::Subscription::Dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}
