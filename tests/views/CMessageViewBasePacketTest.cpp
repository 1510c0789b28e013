#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "message/ByteCodec.h"
#include "tests/support/FrameWriter.h"
#include "tests/supportqt/MessageViewFixture.h"

namespace {

int livePackets = 0;

// A packet that counts itself, to see that every one posted to a view is freed.
class CountedPacket : public CQZTFlexIOPacket {
  public:
    explicit CountedPacket(const std::string& bytes) {
        SetData(bytes.data(), unsigned(bytes.size()), PACKET_ZEPH);
        ++livePackets;
    }
    ~CountedPacket() override { --livePackets; }
};

constexpr int kWednesdayMs = 345600000;

// A "[PVT1B]" frame of the full form that its message class decodes.
std::string Pvt1(int ms, size_t payload = 91) {
    return BuildFrame("[PVT1B]", FrameHeader{2000, uint32_t(ms), 0, 0}, std::string(payload, '\0'));
}

int TowMs(const std::string& frame) {
    ByteCursor cursor(frame.data(), frame.size());
    cursor.Skip(frame.find(']') + 1 + 4);
    return int(cursor.U32());
}

class CMessageViewBasePacketTest : public MessageViewFixture {
  protected:
    ~CMessageViewBasePacketTest() override { livePackets = 0; }

    // A packet of the receiver's port as the model takes it.
    void Take(const std::string& bytes) {
        CQZTFlexIOPacket packet;
        packet.SetData(bytes.data(), unsigned(bytes.size()), PACKET_ZEPH);
        model.Take(packet.GetName(), configurator->Channel(kPort).GetSerialInputId(), packet.GetType(),
                   packet.GetData(), packet.GetLength());
    }

    // A packet posted to the model's feed as the I/O layer posts it.
    bool PostToFeed(const std::string& bytes) {
        auto packet = std::make_unique<CountedPacket>(bytes);
        packet->SetSourceId(configurator->Channel(kPort).GetSerialInputId());
        return router.Router().PostMessage(modelFeed.Handle(), WM_FLEXIO_PACKET, 0, 0, std::move(packet));
    }

    std::vector<int> SeenTimes() const {
        std::vector<int> times;
        for (const auto& seen : view->seen) times.push_back(TowMs(seen.bytes));
        return times;
    }
};

}  // namespace

TEST_F(CMessageViewBasePacketTest, ListedFramesReachTheViewThrottledAndCounted) {
    TestView& v = MakeView({"[PVT1B]", "[PVT2B]", "ALL"});
    Show(true);
    OpenSerial();
    Take("[PVT2B]shown\r\n");
    Take(Pvt1(kWednesdayMs));             // first of its kind: shown
    Take(Pvt1(kWednesdayMs + 200));       // within the second
    Take(Pvt1(kWednesdayMs + 1000, 10));  // does not decode
    Take(Pvt1(kWednesdayMs + 1000));      // shown
    Take(std::string(4, '\0'));           // no name at all
    EXPECT_EQ(SeenNames(), (std::vector<std::string>{"[PVT2B]", "[PVT1B]", "[PVT1B]", ""}));
    EXPECT_EQ(TowMs(v.seen[1].bytes), kWednesdayMs);
    EXPECT_EQ(TowMs(v.seen[2].bytes), kWednesdayMs + 1000);
    // The view counts what it was handed and tells the time of the last frame it showed.
    EXPECT_EQ(v.GetShownPacketCount(), 4u);
    ASSERT_TRUE(v.Throttle().GetState("[PVT1B]").has_value());
    EXPECT_EQ(v.Throttle().GetState("[PVT1B]")->lastMs, kWednesdayMs + 1000);
}

TEST_F(CMessageViewBasePacketTest, OnlyListedNamesFromHeldInputsReachTheView) {
    TestView& v = MakeView({"[PVT2B]", "[PVT2B]"});
    Show(true);
    OpenSerial();
    Take("[PVT2B]a\r\n");
    Take("[OK]\r\n");
    // A device the view holds no subscription on.
    model.Take("[PVT2B]", configurator->Channel(kPort).GetSerialInputId() + 100, PACKET_ZEPH, "[PVT2B]b\r\n",
               10);
    EXPECT_EQ(SeenNames(), (std::vector<std::string>{"[PVT2B]"})) << "a name listed twice is taken once";
    EXPECT_EQ(v.seen[0].bytes, "[PVT2B]a\r\n");
}

TEST_F(CMessageViewBasePacketTest, EveryPacketPostedToTheFeedIsFreed) {
    TestView& v = MakeView({"[PVT2B]"});
    Show(true);
    OpenSerial();
    ASSERT_TRUE(PostToFeed("[PVT2B]shown\r\n"));
    ASSERT_TRUE(PostToFeed("[OK]\r\n"));
    EXPECT_EQ(livePackets, 2);
    router.Router().Drain();
    EXPECT_EQ(livePackets, 0);
    EXPECT_EQ(SeenNames(), (std::vector<std::string>{"[PVT2B]"}));
    EXPECT_EQ(router.Router().SendMessage(modelFeed.Handle(), WM_FLEXIO_PACKET, 0, 0), 1)
        << "no packet: nothing to take";
    EXPECT_EQ(v.seen.size(), 1u);
}

TEST_F(CMessageViewBasePacketTest, PacketIsFreedWhenTheViewThrows) {
    TestView& v = MakeView({"[PVT2B]"});
    Show(true);
    OpenSerial();
    v.onPacket = [](const ReceiverUpdate&) { throw std::runtime_error("escaped"); };
    auto packet = std::make_unique<CountedPacket>("[PVT2B]x\r\n");
    packet->SetSourceId(configurator->Channel(kPort).GetSerialInputId());
    WindowMessage msg{WM_FLEXIO_PACKET, 0, 0, std::move(packet)};
    EXPECT_THROW(modelFeed.OnWindowMessage(msg), std::runtime_error);
    EXPECT_EQ(livePackets, 0);
}

TEST_F(CMessageViewBasePacketTest, ViewAnswersZeroToPacketsAndOtherMessages) {
    TestView& v = MakeView({"ALL"});
    EXPECT_EQ(router.Router().SendMessage(v.GetWindowHandle(), WM_FLEXIO_PACKET, 0, 0,
                                          std::make_unique<CountedPacket>("[X]\r\n")),
              0);
    EXPECT_EQ(router.Router().SendMessage(v.GetWindowHandle(), WM_FLEXIO_CONNECTION, 0, FLEXIO_SERIAL_OPENED),
              0);
    EXPECT_EQ(router.Router().SendMessage(v.GetWindowHandle(), 0x1234, 0, 0), 0);
    EXPECT_TRUE(v.seen.empty()) << "packets come through the model only";
    EXPECT_EQ(livePackets, 0);
}

TEST_F(CMessageViewBasePacketTest, ReceiverFramesAreThrottledToOnePerGpsSecond) {
    MakeView({"[PVT1B]"});
    Show(true);
    FakeDevice* port = OpenSerial();
    for (int ms = kWednesdayMs; ms <= kWednesdayMs + 2000; ms += 200) Deliver(port, Pvt1(ms));
    EXPECT_EQ(SeenTimes(), (std::vector<int>{kWednesdayMs, kWednesdayMs + 1000, kWednesdayMs + 2000}));
}

TEST_F(CMessageViewBasePacketTest, OpeningASourceStartsTheThrottleAfresh) {
    TestView& v = MakeView({"[PVT1B]"});
    Show(true);
    FakeDevice* port = OpenSerial();
    Deliver(port, Pvt1(kWednesdayMs));
    Deliver(port, Pvt1(kWednesdayMs + 1000));
    ASSERT_EQ(v.seen.size(), 2u);

    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    port = OpenSerial();
    // A first frame again, shown though it is within the second of the last one of the old source.
    Deliver(port, Pvt1(kWednesdayMs + 1400));
    Deliver(port, Pvt1(kWednesdayMs + 1800));
    Deliver(port, Pvt1(kWednesdayMs + 2400));
    EXPECT_EQ(SeenTimes(), (std::vector<int>{kWednesdayMs, kWednesdayMs + 1000, kWednesdayMs + 1400,
                                             kWednesdayMs + 2400}));
}

TEST_F(CMessageViewBasePacketTest, HiddenViewAlsoForgetsTheOldTimesWhenASourceOpens) {
    MakeView({"[PVT1B]"});
    Show(true);
    FakeDevice* port = OpenSerial();
    Deliver(port, Pvt1(kWednesdayMs));
    Show(false);
    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    port = OpenSerial();  // hidden: not following, but the times of before say nothing of this source
    Show(true);
    Deliver(port, Pvt1(kWednesdayMs + 300));
    Deliver(port, Pvt1(kWednesdayMs + 800));
    Deliver(port, Pvt1(kWednesdayMs + 1300));
    EXPECT_EQ(SeenTimes(), (std::vector<int>{kWednesdayMs, kWednesdayMs + 300, kWednesdayMs + 1300}));
}

TEST_F(CMessageViewBasePacketTest, WhilePlayingBackEveryFrameIsShownAndTheThrottleKeepsItsTimes) {
    TestView& v = MakeView({"[PVT1B]"});
    Show(true);
    FakeDevice* port = OpenSerial();
    OpenPlayback();
    Deliver(port, Pvt1(kWednesdayMs));
    Deliver(port, Pvt1(kWednesdayMs + 100));
    Deliver(port, Pvt1(kWednesdayMs + 200, 10));
    EXPECT_EQ(v.seen.size(), 3u) << "even one that does not decode";

    ASSERT_TRUE(configurator->Playback().ClosePlaybackFile());
    router.Router().Drain();
    // The first live frame: within the second of the played-back ones, whose times were not kept.
    Deliver(port, Pvt1(kWednesdayMs + 1000));
    Deliver(port, Pvt1(kWednesdayMs + 1500));
    Deliver(port, Pvt1(kWednesdayMs + 2000));
    EXPECT_EQ(v.seen.size(), 5u);
    EXPECT_EQ(TowMs(v.seen[3].bytes), kWednesdayMs + 1000);
    EXPECT_EQ(TowMs(v.seen.back().bytes), kWednesdayMs + 2000);
}

TEST_F(CMessageViewBasePacketTest, TwoRunTimeExceptionsShowOneBoxWithTheFirstText) {
    TestView& v = MakeView({"[PVT2B]"});
    int calls = 0;
    Show(true);
    OpenSerial();
    v.onPacket = [&](const ReceiverUpdate&) {
        ++calls;
        v.ExceptionReport().Guard(21, [&] {
            throw std::runtime_error(calls == 1 ? "Critical Section Allocation or Lock Failure (CQZTLock)"
                                                : "later");
        });
    };
    Take("[PVT2B]a\r\n");
    Take("[PVT2B]b\r\n");
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "E21: Critical Section Allocation or Lock Failure (CQZTLock)");
    EXPECT_EQ(prompter.questions[0].caption, "Run-Time Exception Detected");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Warning);
    EXPECT_EQ(livePackets, 0);
}
