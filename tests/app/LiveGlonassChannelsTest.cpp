// The live measurement view scales GLONASS phases by its own channel table: converting an old log,
// whose almanac puts a slot on another channel, on a worker beside it leaves the view's channels
// and wavelengths as the live almanac set them.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "message/CZephALM1B.h"
#include "message/GlonassChannelTable.h"
#include "message/TextHelpers.h"
#include "widgets/CListCtrlEx.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/ExactDecode.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "views/CNewMessageViewMeas1b.h"

namespace {

constexpr int kLiveChannel = 3;
constexpr int kOldLogChannel = -6;
constexpr int kPhaseCycles = 100;  // the G1 phase runs this far ahead of the range

class LiveGlonassChannelsTest : public SimulatedReceiverViewFixture {
  protected:
    void SetUp() override {
        measView = std::make_unique<CNewMessageViewMeas1b>(services, model, &host);
        ShowAndConnect(*measView, 1300, 800);
    }
    void TearDown() override { measView.reset(); }

    // The receiver sends one G1 signal of kGlonassSlot (in "[MEAS3B]", which the view does not
    // throttle); the view's "L1C-G1C (m)" of it.
    QString LiveL1cMinusG1c() {
        const PackedSignal g1{ExtWord(0, 0), 0, PhaseDoppler(uint32_t(kPhaseCycles * 256), 0)};
        const PackedSatellite satellite{kGlonassByte, 215634, 0, {g1}};
        SendAndDeliver(MeasTestFrame("[MEAS3B]", 2, PackedPayload({satellite})));
        return measView->List(MeasurementViewModel::kGlonass)->GetItemText(0, 2);
    }

    static QString ShownFor(int channel) {
        const double g1 = GlonassChannelTable::WavelengthByChannel(GlonassBand::G1, channel);
        return QString::fromStdString(FormatString("%.2f", kPhaseCycles * g1));
    }

    std::unique_ptr<CNewMessageViewMeas1b> measView;
};

}  // namespace

TEST_F(LiveGlonassChannelsTest, ConvertingAnOldLogBesideTheLiveViewLeavesItsChannels) {
    // The live almanac puts the slot on its channel.
    CZephALM1B liveAlmanac(glonassChannels);
    ASSERT_TRUE(DecodeExact(liveAlmanac, GlonassAlmanacFrame(kGlonassSlot, kLiveChannel)));
    const auto liveSet = glonassChannels.GetSlotChannels();
    ASSERT_EQ(liveSet[kGlonassSlot - 1], kLiveChannel);
    ASSERT_NE(ShownFor(kLiveChannel), ShownFor(kOldLogChannel));
    EXPECT_EQ(LiveL1cMinusG1c(), ShownFor(kLiveChannel));

    // The old log's almanac puts the same slot on another channel.
    TempDirectory dir;
    const RinexJobParams job = MakeObsforgeJob(dir, GlonassLog(kOldLogChannel), "old.log");
    RecordingRinexReporter reporter;
    RinexControl control;
    std::atomic<bool> converted{false};
    int result = 0;
    std::thread conversion([&] {
        result = ConvertLogToRinex(job, reporter, control);
        converted = true;
    });
    // The live stream goes on while the conversion runs.
    do {
        EXPECT_EQ(LiveL1cMinusG1c(), ShownFor(kLiveChannel));
    } while (!converted);
    conversion.join();

    ASSERT_EQ(result, RINEX_RESULT_FILE_DONE);
    EXPECT_EQ(glonassChannels.GetSlotChannels(), liveSet);
    EXPECT_EQ(LiveL1cMinusG1c(), ShownFor(kLiveChannel));
}
