/*
 * Checks which connection events count as the receiver channel's: only the configurator's receiver
 * channel does, channels 0 to 2 and -1 do not, and so does a null info.
 */
#include "flexio/ReceiverChannelEvent.h"

#include <gtest/gtest.h>

#include "flexio/CQZTFlexIOConfigurator.h"

namespace {

struct ChannelEventCase {
    int channel;
    bool receiver;
};

TEST(ReceiverChannelEvent, OnlyTheReceiversChannelAndAnEventWithoutPayloadCount) {
    const ChannelEventCase cases[] = {
        {CQZTFlexIOConfigurator::kReceiverChannel, true},
        {0, false},
        {1, false},
        {2, false},
        {-1, false},  // playback and network
    };
    for (const ChannelEventCase& c : cases) {
        FlexIOConnectionInfo info;
        info.channel = c.channel;
        EXPECT_EQ(IsReceiverChannelEvent(&info), c.receiver) << "channel " << c.channel;
    }
    // A null info stands for an event without payload.
    EXPECT_TRUE(IsReceiverChannelEvent(nullptr));
}

}  // namespace
