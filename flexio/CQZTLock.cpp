#include "flexio/CQZTLock.h"

#include <stdexcept>

namespace {
constexpr const char* kLockFailure = "Critical Section Allocation or Lock Failure (CQZTLock)";
}

CQZTLock::CQZTLock(CQZTLockableObject* object, bool lockNow) : object_(object) {
    if (object_ != nullptr && lockNow) Lock();
}

CQZTLock::~CQZTLock() { Unlock(); }

void CQZTLock::Lock() {
    if (object_ == nullptr) return;
    try {
        object_->Lock();
    } catch (const std::exception&) {
        throw std::runtime_error(kLockFailure);
    }
    locked_ = true;
}

void CQZTLock::Unlock() {
    if (object_ != nullptr && locked_) object_->Unlock();
    locked_ = false;
}
