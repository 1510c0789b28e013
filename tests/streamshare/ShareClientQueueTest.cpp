// A client's bounded queue: a push that does not fit is refused whole; what is consumed makes room.

#include <gtest/gtest.h>

#include <string>

#include "streamshare/ShareClientQueue.h"

TEST(ShareClientQueueTest, RefusesWholePushOverTheCapAndKeepsOrder) {
    ShareClientQueue queue(10);
    EXPECT_TRUE(queue.Push("abcdef", 6));
    EXPECT_FALSE(queue.Push("ghijk", 5));
    EXPECT_EQ(queue.Size(), 6u);
    EXPECT_TRUE(queue.Push("ghij", 4));
    EXPECT_FALSE(queue.Push("k", 1));

    std::string out;
    queue.Peek(3, &out);
    EXPECT_EQ(out, "abc");
    queue.Consume(3);
    EXPECT_TRUE(queue.Push("klm", 3));
    queue.Peek(100, &out);
    EXPECT_EQ(out, "defghijklm");
    queue.Consume(100);
    EXPECT_EQ(queue.Size(), 0u);
}

TEST(ShareClientQueueTest, LongRunThroughASmallQueueKeepsEveryByte) {
    ShareClientQueue queue(64);
    std::string sent;
    std::string got;
    std::string out;
    for (int i = 0; i < 5000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        if (!queue.Push(piece.data(), piece.size())) {
            queue.Peek(17, &out);
            got += out;
            queue.Consume(out.size());
            ASSERT_TRUE(queue.Push(piece.data(), piece.size()));
        }
        sent += piece;
    }
    queue.Peek(1000, &out);
    got += out;
    EXPECT_EQ(got, sent);
}

// A client that fell behind for a while leaves no large buffer behind once it caught up, and the
// queue still works after giving it back.
TEST(ShareClientQueueTest, ABacklogsMemoryIsGivenBackOnceItIsSent) {
    ShareClientQueue queue(512 * 1024);
    const std::string chunk(4096, 'x');
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(queue.Push(chunk.data(), chunk.size()));
    EXPECT_GE(queue.CapacityBytes(), 100 * chunk.size());
    std::string out;
    while (queue.Size() > 0) {
        queue.Peek(65536, &out);
        queue.Consume(out.size());
    }
    EXPECT_LE(queue.CapacityBytes(), ShareClientQueue::kKeptBytes);
    EXPECT_TRUE(queue.Push("after", 5));
    queue.Peek(100, &out);
    EXPECT_EQ(out, "after");
}
