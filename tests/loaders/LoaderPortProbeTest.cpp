#include <gtest/gtest.h>

#include "loaders/LoaderPortProbe.h"

TEST(LoaderPortProbe, TheFirstTickAWholeSecondAfterShowingEndsTheWait) {
    LoaderPortProbe probe(PortWordTable::kFirmware);
    probe.Shown(5000);
    EXPECT_TRUE(probe.AwaitingPing());
    EXPECT_EQ(probe.OnTick(5999), LoaderPortProbe::TickResult::kEarly);
    EXPECT_TRUE(probe.AwaitingPing());
    EXPECT_EQ(probe.OnTick(6000), LoaderPortProbe::TickResult::kSilent);
    EXPECT_FALSE(probe.AwaitingPing());
    EXPECT_EQ(probe.ReceiverPortId(), 0);
}

TEST(LoaderPortProbe, AReplyNamesThePortAndEndsTheWaitAnswered) {
    LoaderPortProbe probe(PortWordTable::kFirmware);
    probe.Shown(0);
    EXPECT_EQ(probe.OnReply(" USB1\r\n"), 7);
    EXPECT_FALSE(probe.AwaitingPing());
    EXPECT_EQ(probe.OnTick(1000), LoaderPortProbe::TickResult::kAnswered);
    // A new showing waits again and keeps the port until a reply changes it.
    probe.Shown(2000);
    EXPECT_TRUE(probe.AwaitingPing());
    EXPECT_EQ(probe.ReceiverPortId(), 7);
    EXPECT_EQ(probe.OnTick(3000), LoaderPortProbe::TickResult::kSilent);
}

TEST(LoaderPortProbe, TheTableDecidesWhichWordsAreKnown) {
    LoaderPortProbe firmware(PortWordTable::kFirmware);
    LoaderPortProbe web(PortWordTable::kWebPages);
    EXPECT_EQ(firmware.OnReply("USB2"), 2);
    EXPECT_EQ(web.OnReply("USB2"), 7);
    EXPECT_EQ(web.OnReply("ETH3,x"), 2);
    EXPECT_EQ(web.OnReply("ETH3 x"), 11);
}

TEST(FirmwareBaudSelectable, FollowsTheTargetBoard) {
    struct Case {
        const char* target;
        uint8_t port;
        bool selectable;
    };
    const Case cases[] = {
        {"RED5", 3, true},  {"RED5", 7, true}, {"GNSS", 1, true}, {"GNSS", 3, true}, {"GNSS", 2, false},
        {"GNSS", 7, false}, {"PIO", 3, false}, {"PIO", 4, true},  {"PIO", 2, true},  {"", 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareBaudSelectable(c.target, c.port), c.selectable) << c.target << " " << int(c.port);
}
