#include "platform/QueuedWorkerReporter.h"

void QueuedWorkerReporter::OnProgress(int percent) {
    handoff_.Post([&target = target_, percent] { target.OnProgress(percent); });
}

void QueuedWorkerReporter::OnStatus(const std::string& text) {
    handoff_.Post([&target = target_, text] { target.OnStatus(text); });
}

void QueuedWorkerReporter::OnFinished(bool ok, const std::string& text) {
    handoff_.Post([&target = target_, ok, text] { target.OnFinished(ok, text); });
}
