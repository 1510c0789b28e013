// A view that draws from the receiver state gets one report per receiver epoch that set a part of
// its mask, and only while it is shown.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "tests/supportqt/MessageViewFixture.h"

namespace {

namespace Change = ReceiverStateChange;

class CMessageViewBaseStateTest : public MessageViewFixture {
  protected:
    void TakePvt(int towMs) {
        const std::string frame =
            BuildFrame("[PVT1B]", {2200, uint32_t(towMs), 0, 1}, PvtFullPayload(SamplePvtFullValues()));
        model.Take("[PVT1B]", 1, 0, frame.data(), int(frame.size()));
    }
    void TakeReply(const std::string& line) {
        const std::string name = line.substr(0, line.find(']') + 1);
        model.Take(name, 1, 0, line.data(), int(line.size()));
    }
    // The epoch of each report the view got; -1 for one outside the receiver's cycle.
    std::vector<int> ReportTimes() const {
        std::vector<int> times;
        for (const ReceiverEpochReport& report : view->reports)
            times.push_back(report.time ? report.time->millisecondsOfWeek : -1);
        return times;
    }
};

TEST_F(CMessageViewBaseStateTest, ShownViewGetsEachEpochThatSetItsPartsOnceAndAHiddenOneNothing) {
    TestView& v = MakeView({});
    v.SetStateMask(Change::kFixPosition | Change::kBattery);
    EXPECT_FALSE(v.ObservesState());
    // Hidden: the model learns the receiver's cycle, the view hears none of it.
    TakePvt(1000);
    TakePvt(2000);
    EXPECT_TRUE(v.reports.empty());

    Show(true);
    EXPECT_TRUE(v.ObservesState());
    TakePvt(3000);
    TakeReply("[BATSTAT]EXT,0,12.3,7.9,25,LOW,0.0,0,\r\n");
    TakeReply("[OK]\r\n");  // sets no part of the mask
    TakePvt(4000);
    EXPECT_EQ(ReportTimes(), (std::vector<int>{3000, -1, 4000}));
    for (const ReceiverEpochReport& report : v.reports)
        EXPECT_NE(report.changes & (Change::kFixPosition | Change::kBattery), Change::kNone);

    Show(false);
    EXPECT_FALSE(v.ObservesState());
    TakePvt(5000);
    TakeReply("[BATSTAT]EXT,0,12.3,7.9,25,GOOD,0.0,0,\r\n");
    EXPECT_EQ(v.reports.size(), 3u);

    // Shown again, and the view is gone before the model: it observes no more.
    Show(true);
    TakePvt(6000);
    EXPECT_EQ(ReportTimes().back(), 6000);
    view.reset();
    TakePvt(7000);
}

TEST_F(CMessageViewBaseStateTest, AViewWithoutAMaskNeverObservesTheState) {
    TestView& v = MakeView({"[PVT1B]"});
    Show(true);
    EXPECT_FALSE(v.ObservesState());
    TakePvt(1000);
    TakePvt(2000);
    EXPECT_TRUE(v.reports.empty());
}

}  // namespace
