#include "converter/BatchStopSignals.h"

#include <cerrno>
#include <cstring>

namespace {

// Lock-free atomics are the only shared state a handler may touch.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free);
std::atomic<bool> g_stopRequested{false};
std::atomic<int> g_stopSignal{0};

extern "C" void OnStopSignal(int signal) {
    int none = 0;
    g_stopSignal.compare_exchange_strong(none, signal);
    g_stopRequested.store(true);
}

bool Install(int signal, struct sigaction* previous, std::string& error) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // reads and writes of the conversion carry on
    if (sigaction(signal, &action, previous) == 0) return true;
    if (error.empty())
        error = std::string("Unable to catch SIG") + sigabbrev_np(signal) + ": " + std::strerror(errno);
    return false;
}

}  // namespace

BatchStopSignals::BatchStopSignals() {
    g_stopRequested.store(false);
    g_stopSignal.store(0);
    termInstalled_ = Install(SIGTERM, &previousTerm_, error_);
    intInstalled_ = Install(SIGINT, &previousInt_, error_);
}

BatchStopSignals::~BatchStopSignals() {
    if (termInstalled_) sigaction(SIGTERM, &previousTerm_, nullptr);
    if (intInstalled_) sigaction(SIGINT, &previousInt_, nullptr);
}

const std::atomic<bool>& BatchStopSignals::StopFlag() const { return g_stopRequested; }

int BatchStopSignals::Signal() const { return g_stopSignal.load(); }
