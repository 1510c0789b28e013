#include "platform/OwnedWorker.h"

#include <utility>

OwnedWorker::OwnedWorker(WorkerReporter& uiReporter) : reporter_(handoff_, uiReporter) {}

OwnedWorker::~OwnedWorker() { thread_.Stop(); }

bool OwnedWorker::Start(Job job) {
    if (!job) return false;
    return thread_.Start([this, job = std::move(job)](const Event& stop) { job(stop, reporter_); });
}

void OwnedWorker::QueuedReporter::OnProgress(int percent) {
    handoff_.Post([&target = target_, percent] { target.OnProgress(percent); });
}

void OwnedWorker::QueuedReporter::OnStatus(const std::string& text) {
    handoff_.Post([&target = target_, text] { target.OnStatus(text); });
}

void OwnedWorker::QueuedReporter::OnFinished(bool ok, const std::string& text) {
    handoff_.Post([&target = target_, ok, text] { target.OnFinished(ok, text); });
}
