#include "platform/HeldCalls.h"

#include <utility>

void HeldCalls::Release() {
    held_ = false;
    while (!held_ && !waiting_.empty()) {
        std::function<void()> call = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        call();
    }
}

void HeldCalls::Run(std::function<void()> call) {
    if (held_ || !waiting_.empty()) {
        waiting_.push_back(std::move(call));
        return;
    }
    call();
}
