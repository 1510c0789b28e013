#include "flexio/FlexIOErrorLog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

class FlexIOErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFlexIOErrors();
        SetFlexIOTraceHook([this](const std::string& line) { traced.push_back(line); });
    }
    void TearDown() override { SetFlexIOTraceHook(nullptr); }
    std::vector<std::string> traced;
};

TEST_F(FlexIOErrorLogTest, LineCarriesTheCodeAndTheSystemText) {
    errno = ENOENT;
    LogFlexIOError(5);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(GetFlexIOErrorText(), std::string("(5) : ") + std::strerror(ENOENT) + "\r\n");
    errno = 0;
    LogFlexIOError(5);
    EXPECT_EQ(GetFlexIOErrorText(), "(5) : \r\n");
    EXPECT_EQ(GetFlexIOErrorCount(5), 2);
    ASSERT_EQ(traced.size(), 2u);
}

TEST_F(FlexIOErrorLogTest, CodesOutsideTheTableChangeTheTextButNoCounter) {
    const std::pair<int, const char*> cases[] = {{300, "(300) : \r\n"}, {-1, "(-1) : \r\n"}};
    for (const auto& [code, line] : cases) {
        errno = 0;
        LogFlexIOError(code);
        EXPECT_EQ(GetFlexIOErrorText(), line);
        EXPECT_EQ(GetFlexIOErrorCount(code), 0);
    }
    for (int code = 0; code < kFlexIOErrorCodes; ++code) ASSERT_EQ(GetFlexIOErrorCount(code), 0) << code;
}

TEST_F(FlexIOErrorLogTest, DumpListsCountedCodesInOrder) {
    LogFlexIOError(7);
    LogFlexIOError(5);
    LogFlexIOError(5);
    traced.clear();
    DumpFlexIOErrors();
    EXPECT_EQ(traced, (std::vector<std::string>{"FlexIo Error 5 Logged, count: 2", "FlexIo Error 7 Logged, count: 1"}));
    ResetFlexIOErrors();
    traced.clear();
    DumpFlexIOErrors();
    EXPECT_TRUE(traced.empty());
}

TEST_F(FlexIOErrorLogTest, ConcurrentLoggingLosesNoCount) {
    SetFlexIOTraceHook(nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 1000; ++i) LogFlexIOError(42);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(GetFlexIOErrorCount(42), 4000);
}
