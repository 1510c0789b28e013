#include "platform/OwnedWorker.h"

#include <utility>

namespace {

// The UI side of a worker whose jobs report through an interface of their own.
class UnusedWorkerReporter final : public WorkerReporter {
  public:
    void OnProgress(int) override {}
    void OnStatus(const std::string&) override {}
    void OnFinished(bool, const std::string&) override {}
};

WorkerReporter& Unused() {
    static UnusedWorkerReporter reporter;
    return reporter;
}

}  // namespace

void OwnedWorker::JobReporter::OnFinished(bool ok, const std::string& text) {
    worker_.EndWith([this, ok, text] { queued_.OnFinished(ok, text); });
}

OwnedWorker::OwnedWorker(MessageRouter& router, WorkerReporter& uiReporter)
    : handoff_(router), reporter_(*this, uiReporter) {}

OwnedWorker::OwnedWorker(MessageRouter& router) : OwnedWorker(router, Unused()) {}

OwnedWorker::~OwnedWorker() { thread_.Stop(); }

bool OwnedWorker::Start(Job job) {
    if (!job) return false;
    return thread_.Start([this, job = std::move(job)](const Event& stop) { job(stop, reporter_); },
                         [this] { WindDown(); });
}

void OwnedWorker::EndWith(std::function<void()> lastReport) {
    if (lastReport_) std::exchange(lastReport_, nullptr)();
    lastReport_ = std::move(lastReport);
}

void OwnedWorker::WindDown() {
    if (lastReport_) std::exchange(lastReport_, nullptr)();
    if (windDownObserver_) windDownObserver_();
}
