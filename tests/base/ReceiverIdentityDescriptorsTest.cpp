// The receiver's own description in 1033, from its reply lines as they arrive: each line through
// the receiver model, the scheduler's frames read back with the RTCM 3 framer and bit reader.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/BaseMessageScheduler.h"
#include "message/Rtcm3Framer.h"
#include "model/ReceiverModel.h"
#include "tests/base/FiveSystemSeries.h"
#include "tests/support/RtcmCountedText.h"
#include "tests/support/FakeClock.h"

namespace {

struct Descriptors {
    std::string receiverType;
    std::string firmware;
    std::string serial;
};

// The receiver's part of the 1033 among the frames; none without a 1033.
std::optional<Descriptors> ReceiverDescriptorsOf(const std::vector<std::string>& frames) {
    std::optional<Descriptors> found;
    Rtcm3Framer framer;
    for (const std::string& frame : frames) {
        framer.Feed(frame, [&](std::string_view whole, int number) {
            if (number != 1033) return;
            const Rtcm1033ReceiverTexts texts = ReadReceiverTexts1033(
                whole.substr(Rtcm3Framer::kHeaderBytes,
                             whole.size() - Rtcm3Framer::kHeaderBytes - Rtcm3Framer::kCrcBytes));
            Descriptors d;
            d.receiverType = texts.receiverType;
            d.firmware = texts.firmware;
            d.serial = texts.serial;
            found = d;
        });
    }
    return found;
}

// The lines through a model, then one epoch through a scheduler with a base position.
std::optional<Descriptors> DescriptorsAfter(const std::vector<std::string>& lines) {
    GlonassChannelTable glonass;
    ReceiverModel model(glonass);
    for (const std::string& line : lines) {
        const std::string name = line.substr(0, line.find(']') + 1);
        model.Take(name, 0, 3, line.data(), int(line.size()));
    }
    ReceiverState state = model.State();
    state.fix.leapSeconds = kSeriesLeapSeconds;
    state.measurements = FiveSystemSeries(1)[0];
    FakeClock clock;
    BaseMessageScheduler scheduler(clock, BaseMessageSettings{});
    scheduler.SetBasePosition(BasePosition::FromGeodetic({-33.8679, 151.2073, 58.0}, 1.5));
    return ReceiverDescriptorsOf(scheduler.OnMeasurements(state, glonass));
}

TEST(ReceiverIdentityDescriptors, The1033NamesTheReceiverItsRepliesDescribe) {
    const struct {
        const char* what;
        std::vector<std::string> lines;
        Descriptors expected;
    } kCases[] = {
        {"product, serial and navigation firmware",
         {"[VERSION]BOOT1, 1.00.0\r\n", "[PRODUCTINFO]VERIDON,12345\r\n", "[VERSION]NAV, 1.04.2\r\n"},
         {"VERIDON", "1.04.2", "12345"}},
        {"blanks and a check suffix", {"[PRODUCTINFO]  BRASKET,77*5A\r\n"}, {"BRASKET", "", "77"}},
        {"no serial", {"[PRODUCTINFO]KALDERON\r\n"}, {"KALDERON", "", ""}},
        {"the latest reply counts",
         {"[PRODUCTINFO]VERIDON,1\r\n", "[PRODUCTINFO]BRASKET,2\r\n"},
         {"BRASKET", "", "2"}},
        {"a reply that is not text names nothing",
         {"[PRODUCTINFO]VERIDON,1\r\n",
          "[PRODUCTINFO]VER\x01"
          "DON,9\r\n"},
         {"VERIDON", "", "1"}},
        {"an acknowledgement names nothing", {"[OK]PRODUCTINFO\r\n"}, {"", "", ""}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::optional<Descriptors> sent = DescriptorsAfter(c.lines);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->receiverType, c.expected.receiverType);
        EXPECT_EQ(sent->firmware, c.expected.firmware);
        EXPECT_EQ(sent->serial, c.expected.serial);
    }
}

}  // namespace
