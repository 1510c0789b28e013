#pragma once
// How far the log files on disk trail what the receiver has sent, sampled on a thread of its own
// (so the sampling never stalls the UI thread): the largest gap in bytes, and the longest time a
// sent byte waited before it was in a file that a second reader could see.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <time.h>
#include <utility>

class LogLagSampler {
  public:
    using Clock = std::chrono::steady_clock;

    // sent: bytes the receiver has sent since the log began, -1 when it cannot tell.
    LogLagSampler(std::filesystem::path folder, std::function<long long()> sent, std::chrono::milliseconds period)
        : folder_(std::move(folder)), sent_(std::move(sent)), period_(period) {}
    ~LogLagSampler() { Stop(); }
    LogLagSampler(const LogLagSampler&) = delete;
    LogLagSampler& operator=(const LogLagSampler&) = delete;

    void Start() {
        thread_ = std::thread([this] { Run(); });
    }
    void Stop() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    // Valid once stopped.
    long long MaxLagBytes() const { return maxLagBytes_; }
    double MaxLagMs() const { return maxLagMs_; }
    int Samples() const { return samples_; }
    // Samples at which some sent byte was not yet in a file.
    int LaggingSamples() const { return laggingSamples_; }
    // The sampler's own CPU time: part of the process's, not of the program it watches.
    double CpuSeconds() const { return cpuSeconds_; }

    // Bytes in every file below folder now, as another process would see them.
    static uint64_t BytesOnDisk(const std::filesystem::path& folder) {
        uint64_t total = 0;
        std::error_code error;
        for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
             !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
            std::error_code sizeError;
            if (it->is_regular_file(sizeError)) {
                const uintmax_t size = it->file_size(sizeError);
                if (!sizeError) total += size;
            }
        }
        return total;
    }

  private:
    void Run() {
        // (time, bytes sent by then) of samples whose bytes were not all on disk yet, oldest first.
        std::deque<std::pair<Clock::time_point, long long>> pending;
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, period_, [this] { return stop_; })) {
            lock.unlock();
            // The disk first: a byte sent after this reading counts as lag, never the other way.
            const long long onDisk = (long long)BytesOnDisk(folder_);
            const long long sent = sent_();
            const Clock::time_point now = Clock::now();
            lock.lock();
            if (sent < 0) continue;
            ++samples_;
            pending.emplace_back(now, sent);
            while (!pending.empty() && pending.front().second <= onDisk) pending.pop_front();
            maxLagBytes_ = std::max(maxLagBytes_, sent - onDisk);
            if (pending.empty()) continue;
            ++laggingSamples_;
            // The oldest byte not on disk had been sent by the first sample that counted it.
            const double waitedMs =
                std::chrono::duration<double, std::milli>(now - pending.front().first).count();
            maxLagMs_ = std::max(maxLagMs_, waitedMs);
        }
        timespec used{};
        if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) == 0) cpuSeconds_ = double(used.tv_sec) + used.tv_nsec / 1e9;
    }

    const std::filesystem::path folder_;
    const std::function<long long()> sent_;
    const std::chrono::milliseconds period_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    long long maxLagBytes_ = 0;
    double maxLagMs_ = 0;
    int samples_ = 0;
    int laggingSamples_ = 0;
    double cpuSeconds_ = 0;
    std::thread thread_;
};
