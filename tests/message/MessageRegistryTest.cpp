#include <gtest/gtest.h>

#include <set>
#include <string>

#include "message/CZephCHNLSTATUS1B.h"
#include "message/CZephMEAS1B.h"
#include "message/CZephPVT1B.h"
#include "message/MessageRegistry.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

namespace {

struct NameCase {
    const char* name;
    MessageId id;
    ReceiverTopic topic;
    bool decodes;
};

// A sample of each topic, binary frames and text replies.
const NameCase kNameCases[] = {
    {"[PVT1B]", MessageId::kPvt1b, ReceiverTopic::kPositionVelocity, true},
    {"[PVT2B]", MessageId::kPvt2b, ReceiverTopic::kPositionVelocity, true},
    {"[MEAS2B]", MessageId::kMeas2b, ReceiverTopic::kMeasurements, true},
    {"[CHNLSTATUS1B]", MessageId::kChannelStatus1b, ReceiverTopic::kChannelStatus, true},
    {"[HRSATLIST1B]", MessageId::kCorrectionSatelliteList1b, ReceiverTopic::kSatellites, true},
    {"[HRSTATUS1B]", MessageId::kCorrectionStatus1b, ReceiverTopic::kNavigationStatus, true},
    {"[RTKRADIOSTATUS1B]", MessageId::kRtkRadioStatus1b, ReceiverTopic::kRtkStatus, true},
    {"[RTKMODE]", MessageId::kRtkMode, ReceiverTopic::kRtkStatus, false},
    {"[BATSTAT]", MessageId::kBatteryStatus, ReceiverTopic::kBattery, false},
    {"[OK]", MessageId::kOk, ReceiverTopic::kReply, false},
    {"[PING]", MessageId::kPing, ReceiverTopic::kReply, false},
    {"[PIOPING]", MessageId::kPortPing, ReceiverTopic::kReply, false},
    {"[PRODUCTINFO]", MessageId::kProductInfo, ReceiverTopic::kReply, false},
    {"[PIOVERSION]", MessageId::kIoBoardVersion, ReceiverTopic::kReply, false},
    {"[PRDGPSTIMEOUT]", MessageId::kCorrectionTimeout, ReceiverTopic::kReply, false},
    {"[QJVQUICKSTART]", MessageId::kQuickStartStatus, ReceiverTopic::kReply, false},
    {"[PRDGPSMODE]", MessageId::kCorrectionMode, ReceiverTopic::kReply, false},
    {"[PROFILE]", MessageId::kProfileList, ReceiverTopic::kReply, false},
    {"[USEPROFILE]", MessageId::kProfileInUse, ReceiverTopic::kReply, false},
    {"[PROFILE_BEGIN]", MessageId::kProfileBegin, ReceiverTopic::kReply, false},
    {"[PROFILE_END]", MessageId::kProfileEnd, ReceiverTopic::kReply, false},
    {"[ALM1B]", MessageId::kAlmanac1b, ReceiverTopic::kSatellites, true},
};

class MessageRegistryNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(MessageRegistryNameTest, MapsTheNameToItsIdTopicAndDecoder) {
    const NameCase& c = GetParam();
    const MessageRegistry::Entry* entry = MessageRegistry::Find(c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->id, c.id);
    EXPECT_EQ(MessageRegistry::IdOf(c.name), c.id);
    EXPECT_EQ(MessageRegistry::TopicOf(c.name), c.topic);
    EXPECT_EQ(entry->makeDecoder != nullptr, c.decodes);
}

INSTANTIATE_TEST_SUITE_P(Names, MessageRegistryNameTest, ::testing::ValuesIn(kNameCases));

TEST(MessageRegistryTest, NamesAndIdsAreListedOnce) {
    std::set<std::string_view> names;
    std::set<MessageId> ids;
    for (const MessageRegistry::Entry& entry : MessageRegistry::Entries()) {
        EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
        EXPECT_TRUE(ids.insert(entry.id).second) << entry.name;
        EXPECT_NE(entry.id, MessageId::kUnknown) << entry.name;
    }
}

TEST(MessageRegistryTest, EachDecoderIsOfItsNamesClass) {
    GlonassChannelTable channels;
    for (const MessageRegistry::Entry& entry : MessageRegistry::Entries()) {
        if (entry.makeDecoder == nullptr) continue;
        const std::string frameName = entry.makeDecoder(channels)->GetFrameName();
        // The second position frame is read by the first's class.
        const std::string expected = entry.id == MessageId::kPvt2b ? "[PVT1B]" : std::string(entry.name);
        EXPECT_EQ(frameName, expected);
    }
}

TEST(MessageRegistryTest, UnknownNamesHaveNoEntryAndNoDecode) {
    GlonassChannelTable channels;
    const std::string frame =
        BuildFrame("[PVT1B]", {2200, 1000, 0, 5}, PvtFullPayload(SamplePvtFullValues()));
    // Names of a listed one's length, and longer than any.
    for (const char* name :
         {"$GPGGA", "00", "", "[PVT1]", "[pvt1b]", "ALL", "[PVT1B]x", "[CHNLSTATUS1B][PHASENAVSTATUS1B]"}) {
        EXPECT_EQ(MessageRegistry::Find(name), nullptr) << name;
        EXPECT_EQ(MessageRegistry::IdOf(name), MessageId::kUnknown) << name;
        EXPECT_EQ(MessageRegistry::TopicOf(name), ReceiverTopic::kOther) << name;
        EXPECT_EQ(MessageRegistry::Decode(name, frame.data(), int(frame.size()), channels), nullptr) << name;
    }
}

TEST(MessageRegistryTest, DecodesAPositionFrameByItsName) {
    GlonassChannelTable channels;
    const PvtFullValues values = SamplePvtFullValues();
    for (const char* name : {"[PVT1B]", "[PVT2B]"}) {
        const std::string frame = BuildFrame(name, {2200, 345600000, 0, 5}, PvtFullPayload(values));
        const auto message = MessageRegistry::Decode(name, frame.data(), int(frame.size()), channels);
        const auto* pvt = dynamic_cast<const CZephPVT1B*>(message.get());
        ASSERT_NE(pvt, nullptr) << name;
        EXPECT_EQ(pvt->GetWeek(), 2200) << name;
        EXPECT_EQ(pvt->GetTowMs(), 345600000u) << name;
        EXPECT_DOUBLE_EQ(pvt->GetLatitude(), values.lat) << name;
        EXPECT_DOUBLE_EQ(pvt->GetLongitude(), values.lon) << name;
    }
}

TEST(MessageRegistryTest, DecodesAChannelStatusFrame) {
    GlonassChannelTable channels;
    ChnlStatusFullValues values;
    values.satellites.push_back({});
    const std::string frame = BuildFrame("[CHNLSTATUS1B]", {2200, 7000, 0, 5}, ChnlStatusFullPayload(values));
    const auto message = MessageRegistry::Decode("[CHNLSTATUS1B]", frame.data(), int(frame.size()), channels);
    ASSERT_NE(dynamic_cast<const CZephCHNLSTATUS1B*>(message.get()), nullptr);
    EXPECT_EQ(message->GetTowMs(), 7000u);
}

TEST(MessageRegistryTest, ADamagedFrameDecodesToNothing) {
    GlonassChannelTable channels;
    const std::string frame =
        BuildFrame("[PVT1B]", {2200, 1000, 0, 5}, PvtFullPayload(SamplePvtFullValues()));
    const std::string truncated = frame.substr(0, frame.size() / 2);
    EXPECT_EQ(MessageRegistry::Decode("[PVT1B]", truncated.data(), int(truncated.size()), channels), nullptr);
    EXPECT_EQ(MessageRegistry::Decode("[PVT1B]", nullptr, 0, channels), nullptr);
    // A position frame under a measurement name is read by the measurement class, which refuses it.
    EXPECT_EQ(MessageRegistry::Decode("[MEAS1B]", frame.data(), int(frame.size()), channels), nullptr);
}

TEST(MessageRegistryTest, TextRepliesHaveNoDecoder) {
    GlonassChannelTable channels;
    const std::string reply = "[OK]\r\n";
    EXPECT_EQ(MessageRegistry::Decode("[OK]", reply.data(), int(reply.size()), channels), nullptr);
}

}  // namespace
