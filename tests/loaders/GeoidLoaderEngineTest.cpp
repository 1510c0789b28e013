#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/GeoidLoaderEngine.h"
#include "loaders/tables/BuiltInGeoidTable.h"
#include "tests/loaders/SimLoaderHost.h"
#include "tests/sim/SimBulkStore.h"
#include "tests/support/FakeClock.h"

namespace {

enum : uint8_t { kSetup = 1, kData = 2, kDataEnd = 3 };

// A small user map: header and heights, so that frames are few and the last one is short.
GeoidTableData SmallMap(int heights) {
    GeoidTableData data(1, "GEOID99", "User-Defined");
    for (double d : {35.5, -120.25, 0.25, 0.5}) data.AddHeaderDouble(d);
    data.AddHeaderInt32(1);
    data.AddHeaderInt32(heights);
    for (int i = 0; i < heights; ++i) data.AddHeightCm(int16_t(i * 37 - 5000));
    return data;
}

std::vector<uint8_t> AllBytes(const GeoidTableData& data) {
    std::vector<uint8_t> bytes;
    for (int frame = 1; frame <= data.FrameCount(); ++frame) {
        const std::span<const uint8_t> part = data.Frame(frame);
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

class GeoidLoaderEngineTest : public ::testing::Test {
  protected:
    GeoidLoaderEngineTest() {
        SimBulkStore::Install(receiver_, store_);
        host_.SetPacketSink([this](const std::string& name, const uint8_t* data, size_t size) {
            engine_->OnPacket(name, data, size);
        });
    }

    void Begin(GeoidTableData table, bool restart = true) {
        engine_ = std::make_unique<GeoidLoaderEngine>(std::move(table), "Title", restart, host_);
        engine_->Start();
        host_.Deliver();
    }

    // Fires the dialog's timer until the load ends or maxMs have passed; time spent in elapsedMs_.
    void Run(int maxMs) {
        while (engine_->Running() && host_.timerMs_ > 0 && elapsedMs_ < maxMs) {
            clock_.Advance(std::chrono::milliseconds(host_.timerMs_));
            elapsedMs_ += host_.timerMs_;
            engine_->OnTimer();
            host_.Deliver();
        }
    }

    // Step bytes of the frames sent, in order (the body starts after the keyword and the length).
    std::vector<int> StepsSent() const {
        std::vector<int> steps;
        for (const std::vector<uint8_t>& frame : host_.sentFrames_) steps.push_back(frame[13]);
        return steps;
    }
    std::vector<int> DataFrameNumbersSent() const {
        std::vector<int> numbers;
        for (const std::vector<uint8_t>& frame : host_.sentFrames_)
            if (frame[13] == kData) numbers.push_back(frame[15] | (frame[16] << 8));
        return numbers;
    }
    int Count(const std::string& line) const {
        return int(std::count(host_.log_.begin(), host_.log_.end(), line + "\r\n"));
    }
    bool Logged(const std::string& line) const { return Count(line) > 0; }
    bool Succeeded() const {
        return host_.outcomes_ == std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kOk};
    }

    FakeClock clock_;
    SimulatedReceiverProtocol receiver_{"1", clock_};
    std::shared_ptr<SimBulkStore> store_ = std::make_shared<SimBulkStore>();
    SimLoaderHost host_{receiver_};
    std::unique_ptr<GeoidLoaderEngine> engine_;
    int elapsedMs_ = 0;
};

}  // namespace

TEST_F(GeoidLoaderEngineTest, BuiltInTableIsStoredWholeWithItsCheckValueAndRestarts) {
    const GeoidTableData table = BuiltInGeoidTable::Data();
    Begin(table);
    ASSERT_TRUE(Succeeded()) << host_.log_.back();
    EXPECT_EQ(store_->Stored(), AllBytes(table));
    EXPECT_EQ(store_->Stored().size(), 518400u);
    EXPECT_EQ(store_->StoredType(), 0);
    EXPECT_EQ(store_->Received(kData), 519);

    const std::vector<uint8_t>& setup = host_.sentFrames_.front();
    EXPECT_EQ(setup[13 + 2] | (setup[13 + 3] << 8), 519);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&setup[13 + 8])), "EGM96");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&setup[13 + 24])), "VERSION 1 EGM96");
    const std::vector<uint8_t>& lastData = host_.sentFrames_[host_.sentFrames_.size() - 2];
    EXPECT_EQ(lastData[11] | (lastData[12] << 8), 2 + 4 + 400);
    const std::vector<uint8_t>& end = host_.sentFrames_.back();
    EXPECT_EQ(uint32_t(end[15] | (end[16] << 8) | (end[17] << 16) | (uint32_t(end[18]) << 24)),
              table.CheckValue());

    EXPECT_EQ(host_.sentCommands_, std::vector<std::string>{"[RESET]\r\n"});
    ASSERT_EQ(host_.messages_.size(), 1u);
    EXPECT_EQ(host_.messages_[0].text, "Load successful!");
    EXPECT_TRUE(host_.subscribed_.empty());
    EXPECT_EQ(host_.timerMs_, 0);
    EXPECT_EQ(host_.log_.front(), "Title\r\n");
    EXPECT_TRUE(Logged("ACK: Data @ frame=519"));
}

TEST_F(GeoidLoaderEngineTest, WithoutRestartTheMessageAsksForOneAndNoResetGoesOut) {
    Begin(SmallMap(700), false);
    ASSERT_TRUE(Succeeded());
    EXPECT_TRUE(host_.sentCommands_.empty());
    EXPECT_EQ(host_.messages_.at(0).text,
              "Load successful!\nYou must restart the receiver for new GEOID99 to take effect");
    EXPECT_EQ(store_->Stored(), AllBytes(SmallMap(700)));
    EXPECT_EQ(store_->StoredType(), 1);
}

TEST_F(GeoidLoaderEngineTest, UnansweredDataFrameIsResentThreeTimesEightSecondsApart) {
    store_->DropReplies(kData, 3);
    Begin(SmallMap(700));
    Run(60000);
    ASSERT_TRUE(Succeeded());
    EXPECT_EQ(elapsedMs_, 24000);
    EXPECT_EQ(Count("Send [LOADBULKB]Data - retry"), 3);
    EXPECT_EQ(DataFrameNumbersSent(), (std::vector<int>{1, 1, 1, 1, 2}));
    EXPECT_EQ(store_->Stored(), AllBytes(SmallMap(700)));
}

TEST_F(GeoidLoaderEngineTest, FourthSilenceGivesUpAfterThirtyTwoSeconds) {
    store_->DropReplies(kData, 4);
    Begin(SmallMap(700));
    Run(60000);
    EXPECT_FALSE(engine_->Running());
    EXPECT_EQ(elapsedMs_, 32000);
    EXPECT_TRUE(Logged("Undefined Error from receiver"));
    EXPECT_EQ(DataFrameNumbersSent(), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(host_.outcomes_.empty());  // the dialog stays open until the user cancels
    EXPECT_EQ(host_.progress_, 0);
    EXPECT_EQ(host_.status_, "");
}

TEST_F(GeoidLoaderEngineTest, UnansweredSetupEndsTheLoadAfterEightSeconds) {
    store_->DropReplies(kSetup, 1);
    Begin(SmallMap(10));
    Run(60000);
    EXPECT_EQ(elapsedMs_, 8000);
    EXPECT_TRUE(Logged("Error: No response from receiver to setup command"));
    EXPECT_EQ(StepsSent(), std::vector<int>{kSetup});
}

TEST_F(GeoidLoaderEngineTest, UnansweredDataEndResetsNothingAndLeavesTheWindowForClose) {
    for (bool restart : {true, false}) {
        SCOPED_TRACE(restart);
        host_.messages_.clear();
        host_.sentCommands_.clear();
        host_.outcomes_.clear();
        elapsedMs_ = 0;
        store_->DropReplies(kDataEnd, 1);
        Begin(SmallMap(10), restart);
        Run(60000);
        EXPECT_FALSE(engine_->Running());
        EXPECT_EQ(elapsedMs_, 8000);
        EXPECT_TRUE(Logged("Error: No response from receiver to Data_End command"));
        ASSERT_EQ(host_.messages_.size(), 1u);
        EXPECT_EQ(host_.messages_[0].text, GeoidLoaderEngine::kEndNotConfirmed);
        EXPECT_EQ(host_.messages_[0].icon, LoaderHost::Icon::kWarning);
        // The receiver may still be writing the table.
        EXPECT_EQ(host_.sentCommands_, std::vector<std::string>{});
        EXPECT_EQ(host_.timerMs_, 0);
        EXPECT_EQ(host_.status_, "End of load not confirmed");
        EXPECT_TRUE(host_.outcomes_.empty());
        // A late answer changes nothing; Close ends the window.
        host_.Deliver(SimBulkStore::ReplyFrame(0x10, kDataEnd, 1));
        EXPECT_TRUE(host_.outcomes_.empty());
        engine_->Cancel();
        EXPECT_EQ(host_.outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kCancel});
        EXPECT_TRUE(host_.subscribed_.empty());
    }
}

TEST_F(GeoidLoaderEngineTest, LateRepeatedAcknowledgementSkipsNoFrame) {
    store_->RepeatAck(3);
    Begin(SmallMap(2000));  // 4,040 bytes in 5 frames
    ASSERT_TRUE(Succeeded());
    EXPECT_EQ(DataFrameNumbersSent(), (std::vector<int>{1, 2, 3, 4, 5}));
    const std::vector<int> steps = StepsSent();
    EXPECT_EQ(std::count(steps.begin(), steps.end(), kDataEnd), 1);
    EXPECT_EQ(Count("ACK: Data @ frame=3"), 1);
    EXPECT_EQ(store_->Stored(), AllBytes(SmallMap(2000)));
}

TEST_F(GeoidLoaderEngineTest, RefusalsEndTheLoadWithTheirText) {
    struct Case {
        uint8_t step;
        uint8_t errorType;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {kSetup, 3, {"NAK: Version string mismatch"}},
        {kSetup, 1, {"NAK: Invalid data ID"}},
        {kData, 6, {"NAK: CRC failed"}},
        {kDataEnd, 1, {"NAK: Invalid data ID", "Last valid frame = 3"}},
        {kDataEnd, 12, {"NAK: Unknown error_type 12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.step) * 100 + c.errorType);
        host_.log_.clear();
        store_->Refuse(c.step, c.errorType);
        Begin(SmallMap(1400));  // 2,840 bytes in 3 frames
        EXPECT_FALSE(engine_->Running());
        ASSERT_GE(host_.log_.size(), c.lines.size());
        std::vector<std::string> tail(host_.log_.end() - long(c.lines.size()), host_.log_.end());
        for (std::string& line : tail) line.erase(line.size() - 2);
        EXPECT_EQ(tail, c.lines);
        EXPECT_EQ(StepsSent().back(), c.step);
        EXPECT_EQ(host_.timerMs_, 0);
        EXPECT_TRUE(host_.outcomes_.empty());
        EXPECT_TRUE(host_.sentCommands_.empty());
        host_.sentFrames_.clear();
    }
}

// An engine whose replies the test writes itself, as the receiver would send them.
class HandFedGeoidLoaderTest : public ::testing::Test {
  protected:
    HandFedGeoidLoaderTest() {
        host_.SetPacketSink([this](const std::string& name, const uint8_t* data, size_t size) {
            engine_.OnPacket(name, data, size);
        });
        engine_.Start();
    }
    void AckUpTo(int frames) {
        host_.Deliver(SimBulkStore::ReplyFrame(0x10, kSetup, 1));
        for (int frame = 1; frame <= frames; ++frame)
            host_.Deliver(SimBulkStore::ReplyFrame(0x10, kData, 1, {uint8_t(frame), 0, 0, 0}));
    }

    FakeClock clock_;
    SimulatedReceiverProtocol silent_{"1", clock_};
    SimLoaderHost host_{silent_};
    GeoidLoaderEngine engine_{SmallMap(9000), "Title", true, host_};  // 18,040 bytes in 19 frames
};

TEST_F(HandFedGeoidLoaderTest, ReplyForTheOtherTableTypeChangesNothing) {
    ASSERT_EQ(host_.timerMs_, 8000);
    host_.timerMs_ = 1;
    host_.Deliver(SimBulkStore::ReplyFrame(0x10, kSetup, 0));
    host_.Deliver(SimBulkStore::ReplyFrame(0x20, kSetup, 0, {4}));
    EXPECT_EQ(host_.timerMs_, 1);
    EXPECT_EQ(host_.sentFrames_.size(), 1u);
    EXPECT_TRUE(engine_.Running());
}

TEST_F(HandFedGeoidLoaderTest, RefusalTextLineIsLoggedWhole) {
    host_.Deliver("[??]LOADBULKB\r\n");
    EXPECT_EQ(host_.log_.back(), "[??]LOADBULKB\r\n");
    EXPECT_TRUE(engine_.Running());
}

TEST_F(HandFedGeoidLoaderTest, InvalidIdRefusalAtFrameEighteenNamesFrameSeventeen) {
    AckUpTo(17);
    ASSERT_EQ(engine_.FramesSent(), 18);
    EXPECT_EQ(host_.progress_, 18000 * 100 / 18040);
    EXPECT_EQ(host_.status_, "Downloading data 18000 of 18040 bytes...");
    host_.Deliver(SimBulkStore::ReplyFrame(0x20, kData, 1, {1, 17, 0, 0, 0}));
    EXPECT_FALSE(engine_.Running());
    const std::vector<std::string> tail(host_.log_.end() - 2, host_.log_.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"NAK: Invalid data ID\r\n", "Last valid frame = 17\r\n"}));
    EXPECT_EQ(host_.timerMs_, 0);
    EXPECT_EQ(host_.progress_, 0);
    // After the reset later replies are ignored.
    host_.Deliver(SimBulkStore::ReplyFrame(0x10, kData, 1, {18, 0, 0, 0}));
    EXPECT_EQ(host_.sentFrames_.size(), 1u + 18u);
}

TEST_F(HandFedGeoidLoaderTest, UnknownKindOrAcknowledgedStepEndsTheLoad) {
    host_.Deliver(SimBulkStore::ReplyFrame(0x30, kSetup, 1));
    EXPECT_FALSE(engine_.Running());
    EXPECT_EQ(host_.log_.back(), "Error: Unknown sub ID 48\r\n");

    SimLoaderHost host{silent_};
    GeoidLoaderEngine engine{SmallMap(10), "Title", true, host};
    host.SetPacketSink([&](const std::string& name, const uint8_t* data, size_t size) {
        engine.OnPacket(name, data, size);
    });
    engine.Start();
    host.Deliver(SimBulkStore::ReplyFrame(0x10, 5, 1));
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(host.log_.back(), "Error: Unknown sub_id_acked 5\r\n");
}

TEST_F(HandFedGeoidLoaderTest, CancelLetsGoOfTheReceiver) {
    AckUpTo(3);
    engine_.Cancel();
    EXPECT_EQ(host_.outcomes_, std::vector<LoaderHost::Outcome>{LoaderHost::Outcome::kCancel});
    EXPECT_TRUE(host_.subscribed_.empty());
    EXPECT_EQ(host_.timerMs_, 0);
    EXPECT_FALSE(engine_.Running());
}

// The bar moves with the status line as each Data frame goes out, not with the answers: a table
// of one frame shows full while Data_End waits for its answer.
TEST(GeoidLoaderProgressTest, TheBarShowsTheBytesTheStatusLineCountsFromEachDataFrameOn) {
    struct Case {
        int heights;
        int frames;
    };
    // 64 bytes in one frame; 4,040 bytes in five, the last one short.
    for (const Case c : {Case{12, 1}, Case{2000, 5}}) {
        SCOPED_TRACE(c.heights);
        FakeClock clock;
        SimulatedReceiverProtocol silent{"1", clock};
        SimLoaderHost host{silent};
        const GeoidTableData table = SmallMap(c.heights);
        ASSERT_EQ(table.FrameCount(), c.frames);
        GeoidLoaderEngine engine{table, "Title", true, host};
        host.SetPacketSink([&](const std::string& name, const uint8_t* data, size_t size) {
            engine.OnPacket(name, data, size);
        });
        engine.Start();
        host.Deliver(SimBulkStore::ReplyFrame(0x10, kSetup, 1));
        uint32_t sent = 0;
        for (int frame = 1; frame <= c.frames; ++frame) {
            SCOPED_TRACE(frame);
            sent += uint32_t(table.Frame(frame).size());
            const std::string text = "Downloading data " + std::to_string(sent) + " of " +
                                     std::to_string(table.TotalBytes()) + " bytes...";
            EXPECT_EQ(host.status_, text);
            EXPECT_EQ(host.progress_, int(sent * 100 / table.TotalBytes()));
            host.Deliver(SimBulkStore::ReplyFrame(0x10, kData, 1, {uint8_t(frame), 0, 0, 0}));
        }
        // Data_End is out and unanswered yet.
        ASSERT_EQ(host.sentFrames_.back()[13], kDataEnd);
        ASSERT_TRUE(engine.Running());
        EXPECT_EQ(host.status_, "Downloading data " + std::to_string(table.TotalBytes()) + " of " +
                                    std::to_string(table.TotalBytes()) + " bytes...");
        EXPECT_EQ(host.progress_, 100);
    }
}
