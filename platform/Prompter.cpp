#include "platform/Prompter.h"

#include <atomic>

namespace {
std::atomic<Prompter*> installedPrompter{nullptr};
}  // namespace

Prompter* Prompter::Instance() { return installedPrompter; }

void Prompter::SetInstance(Prompter* prompter) { installedPrompter = prompter; }
