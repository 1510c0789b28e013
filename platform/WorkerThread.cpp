#include "platform/WorkerThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace {
// Roughly Windows' "above normal": a small step, not a real-time class.
constexpr int kNiceStep = 2;
}  // namespace

WorkerThread::~WorkerThread() { Stop(); }

bool WorkerThread::Start(Body body, std::function<void()> afterBody) {
    if (!body || running_) return false;
    stop_.Reset();
    running_ = true;
    // The thread before has run its body; it may still be winding down.
    auto previous = std::make_shared<std::thread>(std::move(thread_));
    try {
        thread_ = std::thread([this, previous, body = std::move(body), afterBody = std::move(afterBody)] {
            if (previous->joinable()) previous->join();
            body(stop_);
            running_ = false;
            if (afterBody) afterBody();
        });
    } catch (const std::system_error&) {
        thread_ = std::move(*previous);
        running_ = false;
        return false;
    }
    return true;
}

void WorkerThread::RequestStop() { stop_.Set(); }

void WorkerThread::Join() {
    if (thread_.joinable()) thread_.join();
}

void WorkerThread::Stop() {
    RequestStop();
    Join();
}

bool RaiseCurrentThreadPriority() {
    // On Linux the nice value is per thread when addressed by thread id.
    const id_t tid = static_cast<id_t>(gettid());
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, tid);
    if (nice == -1 && errno != 0) return false;
    return setpriority(PRIO_PROCESS, tid, nice - kNiceStep) == 0;
}
