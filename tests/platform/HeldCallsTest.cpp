#include <gtest/gtest.h>

#include <string>

#include "platform/HeldCalls.h"

TEST(HeldCalls, RunsAtOnceUnlessHeldAndInOrderAfterRelease) {
    HeldCalls calls;
    std::string log;
    calls.Run([&] { log += "a"; });
    EXPECT_EQ(log, "a");
    calls.Hold();
    calls.Run([&] { log += "b"; });
    calls.Run([&] { log += "c"; });
    EXPECT_EQ(log, "a");
    calls.Release();
    EXPECT_EQ(log, "abc");
    EXPECT_FALSE(calls.IsHeld());
}

TEST(HeldCalls, ACallThatHoldsAgainKeepsTheRestWaiting) {
    HeldCalls calls;
    std::string log;
    calls.Hold();
    calls.Run([&] {
        log += "q";
        calls.Hold();  // a second question opened by the first report
    });
    calls.Run([&] { log += "r"; });
    calls.Release();
    EXPECT_EQ(log, "q");
    calls.Run([&] { log += "s"; });
    calls.Release();
    EXPECT_EQ(log, "qrs");
}
