#include "receiversetup/RadioStatusWait.h"

// Times one status request: Start stamps the clock, and Expired reports the five-second time-out
// once.
void RadioStatusWait::Start() {
    waiting_ = true;
    startMs_ = clock_.NowMs();
}

bool RadioStatusWait::Expired() {
    if (!waiting_ || clock_.NowMs() - startMs_ < kTimeoutMs) return false;
    waiting_ = false;
    return true;
}
