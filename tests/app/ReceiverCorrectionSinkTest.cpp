#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/ReceiverCorrectionSink.h"
#include "tests/support/FakeReceiverLink.h"

namespace {

struct InputsCase {
    const char* name;
    int serialId, networkId, playbackId;
    bool takes;
};

class ReceiverCorrectionSinkInputsTest : public ::testing::TestWithParam<InputsCase> {};

TEST_P(ReceiverCorrectionSinkInputsTest, OnlyALiveReceiverTakesCorrections) {
    FakeReceiverLink link;
    link.serialId = GetParam().serialId;
    link.networkId = GetParam().networkId;
    link.playbackId = GetParam().playbackId;
    ReceiverCorrectionSink sink(link);
    EXPECT_EQ(sink.CanTakeCorrections(), GetParam().takes);
    EXPECT_EQ(sink.IsPlayingBack(), GetParam().playbackId != -1);
    const std::string frame("\xD3\x00\x01\x42\x01\x02\x03", 7);
    EXPECT_EQ(sink.WriteCorrections(frame.data(), frame.size()), GetParam().takes);
    EXPECT_EQ(link.passedThrough,
              GetParam().takes ? std::vector<std::string>{frame} : std::vector<std::string>{});
    EXPECT_TRUE(link.sent.empty()) << "never sent as a command";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiverCorrectionSinkInputsTest,
                         ::testing::Values(InputsCase{"Nothing", -1, -1, -1, false},
                                           InputsCase{"PlaybackOnly", -1, -1, 4, false},
                                           InputsCase{"SerialPort", 2, -1, -1, true},
                                           InputsCase{"NetworkInput", -1, 3, -1, true},
                                           InputsCase{"SerialWithPlayback", 2, -1, 4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiverCorrectionSinkTest, EachFrameIsOneWriteAndARefusalIsReported) {
    FakeReceiverLink link;
    link.serialId = 2;
    ReceiverCorrectionSink sink(link);
    const std::string first("\xD3\x00\x02\x10\x20\xAA\xBB\xCC", 8);
    const std::string second("\xD3\x00\x01\x30\x11\x22\x33", 7);
    EXPECT_TRUE(sink.WriteCorrections(first.data(), first.size()));
    EXPECT_TRUE(sink.WriteCorrections(second.data(), second.size()));
    EXPECT_EQ(link.passedThrough, (std::vector<std::string>{first, second}));
    EXPECT_FALSE(sink.WriteCorrections(first.data(), 0));
    link.serialTakes = false;
    EXPECT_FALSE(sink.WriteCorrections(first.data(), first.size()));
}

}  // namespace
