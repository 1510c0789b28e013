#include "config/SteadyMillisecondClock.h"

#include <chrono>

int64_t SteadyMillisecondClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
