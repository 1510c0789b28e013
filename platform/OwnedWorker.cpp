#include "platform/OwnedWorker.h"

#include <utility>

OwnedWorker::OwnedWorker(WorkerReporter& uiReporter) : reporter_(handoff_, uiReporter) {}

OwnedWorker::~OwnedWorker() { thread_.Stop(); }

bool OwnedWorker::Start(Job job) {
    if (!job) return false;
    return thread_.Start([this, job = std::move(job)](const Event& stop) { job(stop, reporter_); });
}
