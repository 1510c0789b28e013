#pragma once
// How long the UI thread went without looking for events: the time from the return of one poll of
// the main GLib context (under Qt's event dispatcher on Linux) to the next poll, taken around the
// poll itself. It adds no wake-up of its own: a timer ticking every 10 ms to measure its own
// lateness costs the program a quarter of what it spends at full rate.

#include <QAbstractEventDispatcher>
#include <chrono>
#include <glib.h>
#include <utility>
#include <vector>

class UiStallMeter {
  public:
    using Clock = std::chrono::steady_clock;

    // Stretches longer than listedMs are kept one by one.
    explicit UiStallMeter(double listedMs) : listedMs_(listedMs) {}
    ~UiStallMeter() { Stop(); }
    UiStallMeter(const UiStallMeter&) = delete;
    UiStallMeter& operator=(const UiStallMeter&) = delete;

    // Call on the UI thread with its event dispatcher running; false when that dispatcher is not GLib's.
    bool Start() {
        const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
        if (dispatcher == nullptr || !dispatcher->inherits("QEventDispatcherGlib") || active_ != nullptr) return false;
        context_ = g_main_context_default();
        previous_ = g_main_context_get_poll_func(context_);
        active_ = this;
        start_ = Clock::now();
        busySince_ = start_;
        g_main_context_set_poll_func(context_, &UiStallMeter::Poll);
        return true;
    }
    void Stop() {
        if (active_ != this) return;
        g_main_context_set_poll_func(context_, previous_);
        active_ = nullptr;
    }

    double LongestMs() const { return longestMs_; }
    // Seconds from Start to the end of the longest stretch.
    double LongestAtS() const { return longestAtS_; }
    // Stretches longer than ms, for ms at least listedMs.
    int CountOver(double ms) const {
        int count = 0;
        for (const auto& stretch : listed_) count += stretch.second > ms ? 1 : 0;
        return count;
    }
    // (seconds from Start to its end, length in ms) of each stretch longer than listedMs.
    const std::vector<std::pair<double, double>>& Listed() const { return listed_; }

  private:
    static gint Poll(GPollFD* fds, guint count, gint timeoutMs) {
        UiStallMeter& meter = *active_;
        const Clock::time_point now = Clock::now();
        meter.Note(now);
        const gint result = meter.previous_(fds, count, timeoutMs);
        meter.busySince_ = Clock::now();
        return result;
    }
    void Note(Clock::time_point busyUntil) {
        const double ms = std::chrono::duration<double, std::milli>(busyUntil - busySince_).count();
        const double atS = std::chrono::duration<double>(busyUntil - start_).count();
        if (ms > longestMs_) {
            longestMs_ = ms;
            longestAtS_ = atS;
        }
        if (ms > listedMs_) listed_.emplace_back(atS, ms);
    }

    static inline UiStallMeter* active_ = nullptr;
    const double listedMs_;
    GMainContext* context_ = nullptr;
    GPollFunc previous_ = nullptr;
    Clock::time_point start_;
    Clock::time_point busySince_;
    double longestMs_ = 0;
    double longestAtS_ = 0;
    std::vector<std::pair<double, double>> listed_;
};
