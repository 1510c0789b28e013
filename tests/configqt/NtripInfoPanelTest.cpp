// The information panel's corrections line follows the NTRIP session: the mountpoint and the age
// of its last data while it runs, counted on the session's clock; nothing of its own when stopped.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ntrip/qt/NtripInfoPanel.h"
#include "ntrip/NtripClientSession.h"
#include "tests/ntrip/NtripClientSessionFixture.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/supportqt/FakeFrame.h"

namespace {

using namespace std::chrono_literals;

class NtripInfoPanelTest : public NtripClientSessionFixture {
  protected:
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const QString& line : frame.ntripCorrections) lines.push_back(line.toStdString());
        return lines;
    }

    FakeFrame frame;
    NtripInfoPanel panel{session, clock, frame, nullptr};
};

TEST_F(NtripInfoPanelTest, ShowsTheClientWhileItRunsAndHandsTheLineBackWhenItStops) {
    EXPECT_TRUE(Lines().empty()) << "a stopped client leaves the receiver's text alone";
    NtripClientSettings settings = Settings(1);
    settings.mountpoint = "BERN00CHE0";
    ASSERT_TRUE(session.Start(settings));
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back(), "NTRIP BERN00CHE0: connecting");
    caster.Connect();
    caster.Deliver("ICY 200 OK\r\n" + Rtcm3MessageFrame(1074, 40));
    Pass(250ms);
    EXPECT_EQ(Lines().back(), "NTRIP BERN00CHE0: 0.2 s");
    // Frames many times a second leave the line to the tick: the panel is not repainted for each.
    const size_t streaming = Lines().size();
    for (int frameNo = 0; frameNo < 4; ++frameNo) {
        caster.Deliver(Rtcm3MessageFrame(1074, 40));
        Pass(500ms);
    }
    EXPECT_EQ(Lines().size(), streaming);

    // No data: the second's tick counts the age on without the session telling anything.
    const size_t before = Lines().size();
    clock.Advance(2s);
    panel.Refresh();
    EXPECT_EQ(Lines().back(), "NTRIP BERN00CHE0: 2.5 s");
    panel.Refresh();
    EXPECT_EQ(Lines().size(), before + 1) << "the same line is not given again";

    session.Stop();
    EXPECT_EQ(Lines().back(), "");
    // A refused login ends the line too.
    ASSERT_TRUE(session.Start(settings));
    caster.Connect();
    caster.Deliver("HTTP/1.1 401 Unauthorized\r\n\r\n");
    EXPECT_EQ(Lines().back(), "");
}

}  // namespace
