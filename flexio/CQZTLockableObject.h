#pragma once
// The locks of the receiver I/O layer, always taken through a CQZTLock.

#include <mutex>

class CQZTLockableObject {
public:
    virtual ~CQZTLockableObject() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Re-entrant for the owning thread.
class CQZTCriticalSection : public CQZTLockableObject {
public:
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};

// Also re-entrant; kept apart so the subscriber lock stays its own kind.
class CQZTMutex : public CQZTLockableObject {
public:
    void Lock() override { mutex_.lock(); }
    void Unlock() override { mutex_.unlock(); }

private:
    std::recursive_mutex mutex_;
};
