#include "platform/WorkerThread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace {
// Roughly Windows' "above normal": a small step, not a real-time class.
constexpr int kNiceStep = 2;
}  // namespace

WorkerThread::~WorkerThread() { Stop(); }

bool WorkerThread::Start(Body body) {
    if (!body || running_) return false;
    Join();  // the previous body has returned; collect its thread
    stop_.Reset();
    running_ = true;
    try {
        thread_ = std::thread([this, body = std::move(body)] {
            body(stop_);
            running_ = false;
        });
    } catch (const std::system_error&) {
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
