#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephPVT1B.h"
#include "model/ReceiverModel.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

namespace {

constexpr int kSource = 3;
constexpr int kType = 7;

// Keeps what each update said, copied, and a pointer to the decoded message it was handed.
class RecordingObserver : public ReceiverObserver {
  public:
    struct Told {
        std::string name;
        MessageId id;
        ReceiverTopic topic;
        int sourceId;
        int type;
        std::string bytes;
        const CZephMessageBase* message;
    };

    void OnReceiverUpdate(const ReceiverUpdate& update) override {
        told.push_back({std::string(update.name), update.id, update.topic, update.sourceId, update.type,
                        std::string(update.data, size_t(update.length)), update.message});
        if (onUpdate) onUpdate(update);
    }

    std::vector<Told> told;
    std::function<void(const ReceiverUpdate&)> onUpdate;
};

std::string PvtFrame(uint32_t towMs, double latitude) {
    PvtFullValues values = SamplePvtFullValues();
    values.lat = latitude;
    return BuildFrame("[PVT1B]", {2200, towMs, 0, 5}, PvtFullPayload(values));
}

class ReceiverModelTest : public ::testing::Test {
  protected:
    void Take(const std::string& name, const std::string& bytes) {
        model.Take(name, kSource, kType, bytes.data(), int(bytes.size()));
    }

    GlonassChannelTable channels;
    ReceiverModel model{channels};
    RecordingObserver first;
    RecordingObserver second;
};

TEST_F(ReceiverModelTest, OnePacketIsDecodedOnceAndEachObserverToldOnce) {
    model.AddObserver(first);
    model.AddObserver(second);
    model.AddObserver(first);  // still once
    const std::string frame = PvtFrame(1000, 0.5);
    double latitudeSeen = 0;
    first.onUpdate = [&](const ReceiverUpdate& update) {
        ASSERT_NE(update.As<CZephPVT1B>(), nullptr);
        latitudeSeen = update.As<CZephPVT1B>()->GetLatitude();
    };
    Take("[PVT1B]", frame);

    ASSERT_EQ(first.told.size(), 1u);
    ASSERT_EQ(second.told.size(), 1u);
    const RecordingObserver::Told& told = first.told[0];
    EXPECT_EQ(told.name, "[PVT1B]");
    EXPECT_EQ(told.id, MessageId::kPvt1b);
    EXPECT_EQ(told.topic, ReceiverTopic::kPositionVelocity);
    EXPECT_EQ(told.sourceId, kSource);
    EXPECT_EQ(told.type, kType);
    EXPECT_EQ(told.bytes, frame);
    EXPECT_DOUBLE_EQ(latitudeSeen, 0.5);
    // Both were handed the one decoded message.
    ASSERT_NE(told.message, nullptr);
    EXPECT_EQ(second.told[0].message, told.message);
}

TEST_F(ReceiverModelTest, LatestOfEachIdIsHeldDecodedAndReadByANewObserverAtOnce) {
    EXPECT_EQ(model.Latest(MessageId::kPvt1b), nullptr);
    Take("[PVT1B]", PvtFrame(1000, 0.25));
    std::string buffer = PvtFrame(2000, 0.75);
    Take("[PVT1B]", buffer);
    ChnlStatusFullValues status;
    status.satellites.push_back({});
    Take("[CHNLSTATUS1B]", BuildFrame("[CHNLSTATUS1B]", {2200, 3000, 0, 5}, ChnlStatusFullPayload(status)));
    Take("[OK]", "[OK]\r\n");
    // The caller's bytes are its own again after the call.
    buffer.assign(buffer.size(), 'x');

    // An observer that comes later reads what was held without waiting for the next packet.
    model.AddObserver(first);
    EXPECT_TRUE(first.told.empty());
    const ReceiverUpdate* position = model.Latest(MessageId::kPvt1b);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(position->As<CZephPVT1B>(), nullptr);
    EXPECT_EQ(position->As<CZephPVT1B>()->GetTowMs(), 2000u);
    EXPECT_DOUBLE_EQ(position->As<CZephPVT1B>()->GetLatitude(), 0.75);
    EXPECT_EQ(std::string(position->data, size_t(position->length)), PvtFrame(2000, 0.75));
    EXPECT_EQ(position->name, "[PVT1B]");
    EXPECT_EQ(position->sourceId, kSource);

    const ReceiverUpdate* channelStatus = model.Latest(MessageId::kChannelStatus1b);
    ASSERT_NE(channelStatus, nullptr);
    ASSERT_NE(channelStatus->As<CZephCHNLSTATUS1B>(), nullptr);
    EXPECT_EQ(channelStatus->message->GetTowMs(), 3000u);

    const ReceiverUpdate* reply = model.Latest(MessageId::kOk);
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(std::string(reply->data, size_t(reply->length)), "[OK]\r\n");
    EXPECT_EQ(reply->message, nullptr);
}

TEST_F(ReceiverModelTest, DamagedFrameIsToldUndecodedAndLeavesTheLastGoodOneHeld) {
    model.AddObserver(first);
    Take("[PVT1B]", PvtFrame(1000, 0.25));
    const std::string damaged = PvtFrame(2000, 0.75).substr(0, 30);
    Take("[PVT1B]", damaged);

    ASSERT_EQ(first.told.size(), 2u);
    EXPECT_EQ(first.told[1].id, MessageId::kPvt1b);
    EXPECT_EQ(first.told[1].bytes, damaged);
    EXPECT_EQ(first.told[1].message, nullptr);
    const ReceiverUpdate* position = model.Latest(MessageId::kPvt1b);
    ASSERT_NE(position, nullptr);
    ASSERT_NE(position->message, nullptr);
    EXPECT_EQ(position->message->GetTowMs(), 1000u);
}

TEST_F(ReceiverModelTest, UnlistedNamesAreToldAsTheyAreAndNotHeld) {
    model.AddObserver(first);
    const std::string sentence = BuildNmeaSentence("GPGGA,1,2,3");
    Take("$GPGGA", sentence);
    Take("00", std::string("\x01\x02", 2));

    ASSERT_EQ(first.told.size(), 2u);
    EXPECT_EQ(first.told[0].name, "$GPGGA");
    EXPECT_EQ(first.told[0].id, MessageId::kUnknown);
    EXPECT_EQ(first.told[0].topic, ReceiverTopic::kOther);
    EXPECT_EQ(first.told[0].bytes, sentence);
    EXPECT_EQ(first.told[0].message, nullptr);
    EXPECT_EQ(first.told[1].bytes, std::string("\x01\x02", 2));
    EXPECT_EQ(model.Latest(MessageId::kUnknown), nullptr);
}

TEST_F(ReceiverModelTest, AlmanacIsToldButNotDecoded) {
    model.AddObserver(first);
    const std::string frame = BuildFrame("[ALM1B]", {2200, 1000, 0, 5}, std::string(40, '\0'));
    Take("[ALM1B]", frame);
    ASSERT_EQ(first.told.size(), 1u);
    EXPECT_EQ(first.told[0].id, MessageId::kAlmanac1b);
    EXPECT_EQ(first.told[0].message, nullptr);
}

TEST_F(ReceiverModelTest, ObserverRemovedWhileToldIsNotToldAgain) {
    RecordingObserver third;
    model.AddObserver(first);
    model.AddObserver(second);
    model.AddObserver(third);
    first.onUpdate = [&](const ReceiverUpdate&) { model.RemoveObserver(second); };
    Take("[OK]", "[OK]\r\n");
    EXPECT_EQ(first.told.size(), 1u);
    EXPECT_TRUE(second.told.empty());
    EXPECT_EQ(third.told.size(), 1u);

    first.onUpdate = nullptr;
    model.RemoveObserver(first);
    Take("[OK]", "[OK]\r\n");
    EXPECT_EQ(first.told.size(), 1u);
    EXPECT_TRUE(second.told.empty());
    EXPECT_EQ(third.told.size(), 2u);
}

TEST_F(ReceiverModelTest, AnObserverThatThrowsKeepsNoOtherFromThePacket) {
    model.AddObserver(first);
    model.AddObserver(second);
    first.onUpdate = [](const ReceiverUpdate&) { throw std::runtime_error("escaped"); };
    EXPECT_THROW(Take("[OK]", "[OK]\r\n"), std::runtime_error);
    EXPECT_EQ(second.told.size(), 1u);

    // Still whole afterwards: removal takes effect and the next packet reaches the rest.
    model.RemoveObserver(first);
    Take("[OK]", "[OK]\r\n");
    EXPECT_EQ(first.told.size(), 1u);
    EXPECT_EQ(second.told.size(), 2u);
}

}  // namespace
