/*
 * Tests CQZTLock, a scoped holder on a CQZTLockableObject, against CountingLock, which counts Lock
 * and Unlock calls and can be made to throw from Lock. The tests check that the holder unlocks
 * only when it holds the lock, that a failed Lock surfaces as a runtime_error with CQZTLock's own
 * text, and that CQZTCriticalSection can be taken twice on one thread.
 */
#include "flexio/CQZTLock.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class CountingLock : public CQZTLockableObject {
public:
    void Lock() override {
        // std::system_error derives from std::runtime_error, yet the failure test expects
        // CQZTLock's text from what(), not this error's.
        if (fail) throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
        ++locks;
    }
    void Unlock() override { ++unlocks; }
    bool fail = false;
    int locks = 0;
    int unlocks = 0;
};

}  // namespace

TEST(CQZTLock, ScopedHolderReleasesOnlyWhatItHolds) {
    CountingLock object;
    {
        CQZTLock lock(&object);
        EXPECT_EQ(object.locks, 1);
    }
    EXPECT_EQ(object.unlocks, 1);
    {
        // Built with false, the holder starts unheld: this Unlock releases nothing, then Lock and
        // Unlock make two of each and the last Lock makes three; leaving the block releases it,
        // for three unlocks in all.
        CQZTLock lock(&object, false);
        lock.Unlock();  // not held: nothing released
        lock.Lock();
        lock.Unlock();
        lock.Lock();
    }
    EXPECT_EQ(object.locks, 3);
    EXPECT_EQ(object.unlocks, 3);
    {
        CQZTLock neverLocked(&object, false);
    }
    EXPECT_EQ(object.unlocks, 3);
    // A holder on null must allow Unlock and report that it is not locked.
    CQZTLock none(nullptr);
    none.Unlock();
    EXPECT_FALSE(none.IsLocked());
}

TEST(CQZTLock, FailureRaisesTheLockText) {
    CountingLock object;
    object.fail = true;
    try {
        CQZTLock lock(&object);
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Critical Section Allocation or Lock Failure (CQZTLock)");
    }
    // Lock threw, so the holder never held the object and must not call Unlock.
    EXPECT_EQ(object.unlocks, 0);
}

TEST(CQZTLock, CriticalSectionIsReentrant) {
    CQZTCriticalSection section;
    CQZTLock outer(&section);
    // The second holder on the same section on the same thread must not block, so the section must
    // be reentrant.
    CQZTLock inner(&section);
    EXPECT_TRUE(inner.IsLocked());
}
