/*
 * Checks WebEventStream, which reads a hub subscription out as a Server-Sent Events byte stream
 * through Read(buffer, size). A stream first yields "retry: 2000\n\n", then each event as Format
 * writes it. A keep-alive comment follows after the idle time given to the constructor, and a
 * "dropped" event counts events lost from the queue. Read returns 0 once the hub or stream is
 * closed or an admission check fails. ReadAvailable publishes a marker and reads until its
 * formatted text arrives. This shows exactly what was queued before it, without waiting on the
 * keep-alive timer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/FakeClock.h"
#include "tests/support/WaitUntil.h"
#include "web/WebEventStream.h"

namespace {

// Reads what the stream has now, in pieces of at most block bytes, until it would wait.
std::string ReadAvailable(WebEventStream& stream, WebEventHub& hub, size_t block) {
    // A marker published last tells where the waiting starts.
    hub.Publish("mark", "{}");
    std::string out;
    char buffer[64];
    // The loop stops at the marker's whole formatting, so an event split across reads is not
    // mistaken for the end.
    while (!out.ends_with("event: mark\ndata: {}\n\n")) {
        // std::min keeps each read within the 64-byte array, even when block is larger.
        const size_t count = stream.Read(buffer, std::min(block, sizeof buffer));
        // A zero count means the stream ended, which would otherwise loop forever here.
        if (count == 0) break;
        out.append(buffer, count);
    }
    return out;
}

TEST(WebEventStreamTest, FormatsEachEventAsServerSentEventsAndSplitsLineBreaksIntoDataLines) {
    struct Case {
        std::string name, data, expected;
    };
    // Both LF and CR LF split the data into separate "data:" lines, while a line break in the name
    // is removed, so a name never spans lines.
    const Case cases[] = {
        {"state", "{\"a\":1}", "event: state\ndata: {\"a\":1}\n\n"},
        {"line", "one\ntwo", "event: line\ndata: one\ndata: two\n\n"},
        {"line", "a\r\nb", "event: line\ndata: a\ndata: b\n\n"},
        {"bad\nname", "{}", "event: badname\ndata: {}\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(WebEventStream::Format({c.name, c.data}), c.expected);
}

TEST(WebEventStreamTest, StartsWithTheRetryTimeAndCarriesEventsWholeThroughSmallReads) {
    WebEventHub hub;
    // A minute of idle time keeps any keep-alive out of this test.
    WebEventStream stream(hub.Subscribe(), std::chrono::milliseconds(60 * 1000));
    const std::string big(200, 'x');
    hub.Publish("state", "{\"v\":\"" + big + "\"}");
    // With 7-byte reads the 200-character event arrives across many calls, yet the joined output
    // must match exactly, so the stream keeps its place within an event between reads.
    const std::string read = ReadAvailable(stream, hub, 7);
    EXPECT_EQ(read,
              "retry: 2000\n\nevent: state\ndata: {\"v\":\"" + big + "\"}\n\nevent: mark\ndata: {}\n\n");
}

TEST(WebEventStreamTest, SendsAKeepAliveCommentWhenNothingHappens) {
    WebEventHub hub;
    // After 20 ms with no event the stream writes a comment line; readers ignore lines that start
    // with ':'.
    WebEventStream stream(hub.Subscribe(), std::chrono::milliseconds(20));
    char buffer[64];
    std::string read;
    while (read.size() < std::string("retry: 2000\n\n: keep-alive\n\n").size()) {
        const size_t count = stream.Read(buffer, sizeof buffer);
        // A zero here would mean the stream ended instead of sending the keep-alive.
        ASSERT_GT(count, 0u);
        read.append(buffer, count);
    }
    EXPECT_EQ(read, "retry: 2000\n\n: keep-alive\n\n");
}

TEST(WebEventStreamTest, TellsASlowReaderHowManyEventsItLost) {
    WebEventHub hub;
    WebEventStream stream(hub.Subscribe(), std::chrono::milliseconds(60 * 1000));
    // kQueueLimit+3 lines plus the marker make kQueueLimit+4 events for a queue of kQueueLimit, so
    // four are dropped.
    for (size_t i = 0; i < WebEventHub::kQueueLimit + 3; ++i) hub.Publish("line", std::to_string(i));
    const std::string read = ReadAvailable(stream, hub, 64);
    // The marker was one more event, so one more was lost.
    EXPECT_NE(read.find("event: dropped\ndata: {\"dropped\":4}\n\n"), std::string::npos) << read;
    // Lines "0" to "3" are the ones lost, so the first line delivered is "4". The trailing newline
    // keeps "data: 3" from matching inside a longer number such as "data: 30".
    EXPECT_EQ(read.find("data: 3\n"), std::string::npos);
    EXPECT_NE(read.find("data: 4\n"), std::string::npos);
}

TEST(WebEventStreamTest, EndsWhenTheHubClosesOrTheStreamIsClosedWhileItWaits) {
    for (const bool closeHub : {true, false}) {
        WebEventHub hub;
        WebEventStream stream(hub.Subscribe(), std::chrono::milliseconds(60 * 1000));
        char buffer[64];
        // The first Read returns only the 13-byte retry line, so the next Read is the one that
        // must wait.
        ASSERT_EQ(stream.Read(buffer, sizeof buffer), std::string("retry: 2000\n\n").size());
        std::atomic<bool> ended{false};
        // With no event and a minute of idle time, this Read blocks until one of the closes below
        // ends it.
        std::thread reader([&] { ended = stream.Read(buffer, sizeof buffer) == 0; });
        if (closeHub)
            hub.Close();
        else
            stream.Close();
        // If neither close woke the reader, join would hang for up to a minute.
        reader.join();
        EXPECT_TRUE(ended) << (closeHub ? "hub closed" : "stream closed");
    }
}

TEST(WebEventStreamTest, AsksAgainWhetherItsClientIsAdmittedOnceAnIntervalAndEndsWhenNot) {
    FakeClock clock;
    WebEventHub hub;
    WebEventStream stream(hub.Subscribe(), std::chrono::milliseconds(60 * 1000));
    int asked = 0;
    bool admitted = true;
    // CheckAdmission takes the question to ask, the clock to measure by, and the interval between
    // asks.
    stream.CheckAdmission(
        [&] {
            ++asked;
            return admitted;
        },
        clock, std::chrono::seconds(5));
    EXPECT_EQ(ReadAvailable(stream, hub, 64), "retry: 2000\n\nevent: mark\ndata: {}\n\n");
    // At 4999 ms the interval has not passed, so the question is not yet asked.
    clock.Advance(std::chrono::milliseconds(4999));
    EXPECT_EQ(ReadAvailable(stream, hub, 64), "event: mark\ndata: {}\n\n");
    EXPECT_EQ(asked, 0);
    // Reaching 5000 ms exactly is enough for one ask.
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(ReadAvailable(stream, hub, 64), "event: mark\ndata: {}\n\n");
    EXPECT_EQ(asked, 1);
    // Signed out: the events waiting are not sent.
    admitted = false;
    clock.Advance(std::chrono::seconds(5));
    hub.Publish("state", "{}");
    char buffer[64];
    // The ask fails at this read, so it returns 0 and the queued state event is never written.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(asked, 2);
    // A later read stays ended.
    EXPECT_EQ(stream.Read(buffer, sizeof buffer), 0u);
}

}  // namespace
