#pragma once

#include "flexio/CQZTLockableObject.h"

// Scoped holder of a CQZTLockableObject. One made with lockNow false may be locked and unlocked
// by hand any number of times; it only ever releases a lock that it holds.
class CQZTLock {
public:
    // Throws std::runtime_error("Critical Section Allocation or Lock Failure (CQZTLock)") when
    // taking the lock fails.
    CQZTLock(CQZTLockableObject* object, bool lockNow = true);
    ~CQZTLock();
    CQZTLock(const CQZTLock&) = delete;
    CQZTLock& operator=(const CQZTLock&) = delete;

    void Lock();
    void Unlock();
    bool IsLocked() const { return locked_; }

private:
    CQZTLockableObject* object_;
    bool locked_ = false;
};
