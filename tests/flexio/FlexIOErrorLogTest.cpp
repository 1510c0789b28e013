/*
 * Tests FlexIOErrorLog: Log(code) writes a line "(code) : " plus the system text for errno and
 * leaves errno as it found it. Codes inside the table are counted, while codes outside it only
 * change the text. Every line goes to the trace hook, Dump traces the counted codes in ascending
 * order, Reset clears them, and counts from concurrent threads add up.
 */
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
        // The hook collects each traced line, so the tests can compare what was traced.
        errorLog.SetTraceHook([this](const std::string& line) { traced.push_back(line); });
    }
    FlexIOErrorLog errorLog;
    std::vector<std::string> traced;
};

TEST_F(FlexIOErrorLogTest, LineCarriesTheCodeAndTheSystemText) {
    errno = ENOENT;
    errorLog.Log(5);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(errorLog.GetText(), std::string("(5) : ") + std::strerror(ENOENT) + "\r\n");
    errno = 0;
    errorLog.Log(5);
    EXPECT_EQ(errorLog.GetText(), "(5) : \r\n");
    EXPECT_EQ(errorLog.GetCount(5), 2);
    ASSERT_EQ(traced.size(), 2u);
}

// Codes past the table or negative produce a line but count nothing, and no code in the table is
// touched.
TEST_F(FlexIOErrorLogTest, CodesOutsideTheTableChangeTheTextButNoCounter) {
    const std::pair<int, const char*> cases[] = {{300, "(300) : \r\n"}, {-1, "(-1) : \r\n"}};
    for (const auto& [code, line] : cases) {
        errno = 0;
        errorLog.Log(code);
        EXPECT_EQ(errorLog.GetText(), line);
        EXPECT_EQ(errorLog.GetCount(code), 0);
    }
    for (int code = 0; code < kFlexIOErrorCodes; ++code) ASSERT_EQ(errorLog.GetCount(code), 0) << code;
}

TEST_F(FlexIOErrorLogTest, DumpListsCountedCodesInOrder) {
    errorLog.Log(7);
    errorLog.Log(5);
    errorLog.Log(5);
    traced.clear();
    errorLog.Dump();
    EXPECT_EQ(traced, (std::vector<std::string>{"FlexIo Error 5 Logged, count: 2", "FlexIo Error 7 Logged, count: 1"}));
    errorLog.Reset();
    traced.clear();
    errorLog.Dump();
    EXPECT_TRUE(traced.empty());
}

// The hook is cleared so that only counting runs in the threads; 4 threads of 1000 logs each must
// give 4000.
TEST_F(FlexIOErrorLogTest, ConcurrentLoggingLosesNoCount) {
    errorLog.SetTraceHook(nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this] {
            for (int i = 0; i < 1000; ++i) errorLog.Log(42);
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(errorLog.GetCount(42), 4000);
}
