#include "loaders/SteadyLoaderClock.h"

#include <chrono>
#include <thread>

int64_t SteadyLoaderClock::NowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyLoaderClock::WaitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
