#include "platform/Prompter.h"

#include <atomic>

namespace {
std::atomic<Prompter*> instance{nullptr};
}  // namespace

Prompter* Prompter::Instance() { return instance; }

void Prompter::SetInstance(Prompter* prompter) { instance = prompter; }
