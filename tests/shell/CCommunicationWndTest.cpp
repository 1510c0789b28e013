// The "Communication" pane on a real configurator with fake devices.

#include <gtest/gtest.h>

#include <QScrollBar>

#include <string>
#include <vector>

#include "shell/CCommunicationWnd.h"
#include "shell/CPaneStripButton.h"
#include "shell/CPaneTrafficList.h"
#include "tests/supportqt/MessageViewFixture.h"

namespace {

class CCommunicationWndTest : public MessageViewFixture {
  protected:
    CCommunicationWndTest() : pane(services, [] { return TimeOfDay{14, 3, 7}; }) {}

    // The lines without those of the sync packets, which the pane may hear a moment after the
    // probe.
    std::vector<std::string> LinesBesideSync() const {
        std::vector<std::string> lines;
        for (const std::string& line : Lines())
            if (line.rfind("[SYNC]", 0) != 0) lines.push_back(line);
        return lines;
    }
    bool WaitForLines(const std::vector<std::string>& expected) {
        return Spin([&] { return LinesBesideSync() == expected; });
    }

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < pane.GetTree()->RowCount(); ++i)
            lines.push_back(pane.GetTree()->RowText(i).toStdString());
        return lines;
    }

    // Emits each packet, then a sync packet, and delivers them all.
    void Receive(FakeDevice* device, const std::vector<std::string>& packets) {
        for (const std::string& packet : packets) device->Emit(packet, PACKET_ZEPH);
        const size_t before = probe.packets.size();
        device->Emit("[SYNC]\r\n", PACKET_ZEPH);
        ASSERT_TRUE(router.DrainUntil([&] { return probe.packets.size() > before; }));
    }

    CCommunicationWnd pane;
};

TEST_F(CCommunicationWndTest, ABurstOf150PacketsLeavesTheNewest101LinesScrolledToTheNewest) {
    pane.resize(400, 200);
    pane.show();
    FakeDevice* port = OpenSerial();
    std::vector<std::string> packets;
    char name[16];
    for (int i = 0; i < 150; ++i) {
        std::snprintf(name, sizeof name, "[Q%03d]\r\n", i);
        packets.push_back(name);
    }
    Receive(port, packets);
    // The pane hears the sync packet after all the others.
    ASSERT_TRUE(Spin([&] { return !Lines().empty() && Lines().back().rfind("[SYNC]", 0) == 0; }));

    const std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines.front(), "[Q050],  8 bytes - 14:03:07");
    EXPECT_EQ(lines[99], "[Q149],  8 bytes - 14:03:07");
    EXPECT_EQ(lines.back(), "[SYNC],  8 bytes - 14:03:07");
    // The burst is listed together and scrolled to its newest line.
    const CPaneTrafficList* tree = pane.GetTree();
    const QRect shown = tree->viewport()->rect();
    EXPECT_TRUE(shown.contains(tree->visualRect(tree->model()->index(100, 0)))) << tree->verticalScrollBar()->value();
    EXPECT_FALSE(shown.intersects(tree->visualRect(tree->model()->index(0, 0))));
}

TEST_F(CCommunicationWndTest, ReceivedTextIsShownPlainAndStopsAtItsLength) {
    FakeDevice* port = OpenSerial();
    // A zero byte ends the text: nothing after it names the line.
    const std::string nmea = std::string("$GP<b>GGA,1*00\r\n") + '\0' + ",tail";
    port->Emit(nmea, PACKET_NMEA);
    port->Emit("$GPNOCOMMA\r\n", PACKET_NMEA);
    Receive(port, {});
    EXPECT_TRUE(WaitForLines({"$GP<b>GGA, 22 bytes - 14:03:07"})) << testing::PrintToString(Lines());
}

TEST_F(CCommunicationWndTest, PausingDropsLinesAndAPortOpenedMeanwhileIsHeardOnResume) {
    pane.OnToggleListening();
    EXPECT_FALSE(pane.IsListening());
    EXPECT_TRUE(pane.GetPauseButton()->isChecked());

    FakeDevice* port = OpenSerial();
    Receive(port, {"[A]\r\n"});
    ASSERT_TRUE(configurator->Channel(kPort).Send().Command("[PING]\r\n", probe.Handle()));
    ASSERT_TRUE(Spin([&] { return !pane.GetTree()->IsBehind(); }));
    EXPECT_TRUE(LinesBesideSync().empty());

    pane.GetPauseButton()->click();
    EXPECT_TRUE(pane.IsListening());
    EXPECT_FALSE(pane.GetPauseButton()->isChecked());
    Receive(port, {"[B]\r\n"});
    ASSERT_TRUE(configurator->Channel(kPort).Send().Command("[output]PVT1B,ONCE\r\n", probe.Handle()));
    ASSERT_TRUE(configurator->Channel(kPort).Send().Command("[]\r\n", probe.Handle()));
    EXPECT_TRUE(WaitForLines(
        {"[B],  5 bytes - 14:03:07", "[OUTPUT], 20 bytes - 14:03:07", "[],  4 bytes - 14:03:07"}))
        << testing::PrintToString(Lines());

    pane.GetClearButton()->click();
    EXPECT_TRUE(Lines().empty());
}

TEST_F(CCommunicationWndTest, APortReopenedIsHeardAgainAndTheNetworkInputToo) {
    FakeDevice* port = OpenSerial();
    ASSERT_TRUE(configurator->Channel(kPort).CloseSerialInput());
    router.Router().Drain();
    port = OpenSerial();
    Receive(port, {"[C]\r\n"});
    FakeDevice* network = OpenNetwork();
    Receive(network, {"[D]\r\n"});
    EXPECT_TRUE(WaitForLines({"[C],  5 bytes - 14:03:07", "[D],  5 bytes - 14:03:07"}))
        << testing::PrintToString(Lines());
}

}  // namespace
