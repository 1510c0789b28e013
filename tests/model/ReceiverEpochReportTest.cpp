// The receiver model tells its state observers once per epoch, at the end of the receiver's cycle,
// driven here with tables of frame sequences.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "model/ReceiverModel.h"
#include "tests/support/ChnlStatusPayload.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PackedMeasPayload.h"
#include "tests/support/PvtPayload.h"

namespace {

namespace Change = ReceiverStateChange;

constexpr int kReply = -1;

// One packet of a sequence: a frame ("PVT", "MEAS", "CHNL") with its header time, or the
// battery reply (time kReply).
struct Step {
    const char* frame;
    int towMs;
};

// A report as the observer got it: after which step, of which epoch (kReply: none), what it set,
// and the fix time the state held as it was told.
struct Told {
    size_t step;
    int epochMs;
    ReceiverStateMask changes;
    int fixMs;
};

std::string FrameOf(const Step& step) {
    const std::string kind = step.frame;
    const uint32_t tow = uint32_t(step.towMs);
    if (kind == "PVT") return BuildFrame("[PVT1B]", {2200, tow, 0, 1}, PvtFullPayload(SamplePvtFullValues()));
    if (kind == "MEAS") {
        std::vector<PackedSatellite> satellites;
        for (uint8_t prn = 1; prn <= 4; ++prn) satellites.push_back(OneSignal(prn, ExtWord(0, 0, 40 + prn)));
        return BuildFrame("[MEAS1B]", {2200, tow, 2, 1}, PackedPayload(satellites));
    }
    ChnlStatusFullValues status;
    for (uint8_t prn = 1; prn <= 4; ++prn)
        status.satellites.push_back({prn, 0, uint16_t(prn * 30), 40, 0, {{prn, 0, 9, 0, 180, 0, 0, 0}}});
    return BuildFrame("[CHNLSTATUS1B]", {2200, tow, 0, 1}, ChnlStatusFullPayload(status));
}

std::string NameOf(const Step& step) {
    const std::string kind = step.frame;
    if (step.towMs == kReply) return "[BATSTAT]";
    return kind == "PVT" ? "[PVT1B]" : kind == "MEAS" ? "[MEAS1B]" : "[CHNLSTATUS1B]";
}

class EpochRecorder : public ReceiverStateObserver {
  public:
    void OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) override {
        told.push_back({step, report.time ? report.time->millisecondsOfWeek : kReply, report.changes,
                        state.fix.gpsTime ? state.fix.gpsTime->millisecondsOfWeek : kReply});
    }

    size_t step = 0;
    std::vector<Told> told;
};

struct SequenceCase {
    const char* what;
    std::vector<Step> steps;
    // Each report: after which step and of which epoch.
    std::vector<std::pair<size_t, int>> expected;
    // Every epoch has the same time: the parts are not checked by epoch.
    bool oneTime = false;
};

std::vector<Step> Cycles(std::vector<const char*> frames, int firstMs, int count, int periodMs = 1000) {
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i)
        for (const char* frame : frames) steps.push_back({frame, firstMs + i * periodMs});
    return steps;
}

std::vector<Step> Joined(std::vector<std::vector<Step>> parts) {
    std::vector<Step> steps;
    for (const auto& part : parts) steps.insert(steps.end(), part.begin(), part.end());
    return steps;
}

const SequenceCase kCases[] = {
    {"a steady cycle: the first epoch once the next begins, then each at its last frame",
     Cycles({"PVT", "MEAS", "CHNL"}, 1000, 4),
     {{3, 1000}, {5, 2000}, {8, 3000}, {11, 4000}}},
    {"a cycle of one frame", Cycles({"PVT"}, 1000, 3), {{1, 1000}, {1, 2000}, {2, 3000}}},
    {"a frame at a lower rate: each epoch at once, the whole seconds' at their channel status",
     {{"PVT", 1000},
      {"CHNL", 1000},
      {"PVT", 1500},
      {"PVT", 2000},
      {"CHNL", 2000},
      {"PVT", 2500},
      {"PVT", 3000},
      {"CHNL", 3000},
      {"PVT", 3500}},
     {{2, 1000}, {3, 1500}, {4, 2000}, {5, 2500}, {7, 3000}, {8, 3500}}},
    {"the cycle's last frame dropped: that epoch as the next begins, the next one at once",
     Joined({Cycles({"PVT", "MEAS", "CHNL"}, 1000, 3), Cycles({"PVT", "MEAS"}, 4000, 1),
             Cycles({"PVT", "MEAS", "CHNL"}, 5000, 2)}),
     {{3, 1000}, {5, 2000}, {8, 3000}, {11, 4000}, {13, 5000}, {16, 6000}}},
    {"a receiver that adds a frame after its cycle's end, then sends its position alone",
     Joined({Cycles({"PVT", "MEAS"}, 1000, 3), Cycles({"PVT", "MEAS", "CHNL"}, 4000, 3),
             Cycles({"PVT"}, 7000, 4)}),
     // 4000: the part before the new frame at once, the new frame's part as 5000 begins; 7000 and
     // 8000 as the next begins, until the frames that stopped are forgotten.
     {{2, 1000},
      {3, 2000},
      {5, 3000},
      {7, 4000},
      {9, 4000},
      {11, 5000},
      {14, 6000},
      {16, 7000},
      {17, 8000},
      {17, 9000},
      {18, 10000}}},
    {"a receiver whose frames all carry one time: a frame seen already begins the next epoch",
     Cycles({"PVT", "CHNL"}, 0, 4, 0),
     {{2, 0}, {3, 0}, {5, 0}, {7, 0}},
     true},
    {"a lone reply: told at once, the epoch it came in still once at its end",
     {{"PVT", 1000},
      {"CHNL", 1000},
      {"PVT", 2000},
      {"CHNL", 2000},
      {"PVT", 3000},
      {"BAT", kReply},
      {"CHNL", 3000},
      {"BAT", kReply}},
     {{2, 1000}, {3, 2000}, {5, kReply}, {6, 3000}, {7, kReply}}},
};

class ReceiverEpochReportTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(ReceiverEpochReportTest, EachEpochIsToldOnceAtTheEndOfItsCycle) {
    const SequenceCase& c = GetParam();
    GlonassChannelTable channels;
    ReceiverModel model(channels);
    EpochRecorder recorder;
    model.AddStateObserver(recorder);
    // Every part each epoch's frames set, to be told.
    std::map<int, ReceiverStateMask> set;
    struct SetBy : ReceiverStateObserver {
        std::map<int, ReceiverStateMask>* set;
        void OnReceiverState(const ReceiverState&, ReceiverStateMask changes,
                             const ReceiverUpdate& packet) override {
            const auto time = packet.message ? int(packet.message->GetTowMs()) : kReply;
            if (time != kReply) (*set)[time] |= changes;
        }
    } setBy;
    setBy.set = &set;
    model.AddStateObserver(setBy);

    for (size_t i = 0; i < c.steps.size(); ++i) {
        recorder.step = i;
        const Step& step = c.steps[i];
        const std::string bytes = step.towMs == kReply ? "[BATSTAT]EXT,0,12\r\n" : FrameOf(step);
        model.Take(NameOf(step), 1, 0, bytes.data(), int(bytes.size()));
    }

    std::vector<std::pair<size_t, int>> toldAt;
    for (const Told& told : recorder.told) toldAt.emplace_back(told.step, told.epochMs);
    EXPECT_EQ(toldAt, c.expected) << c.what;

    if (c.oneTime) return;
    std::map<int, ReceiverStateMask> told;
    for (const Told& report : recorder.told) {
        if (report.epochMs == kReply) {
            EXPECT_EQ(report.changes, Change::kBattery | Change::kReply) << c.what;
            continue;
        }
        // No part twice (each frame sets its own time again), and with the epoch's own fix.
        EXPECT_EQ(told[report.epochMs] & report.changes & ~Change::kFrameTime, Change::kNone)
            << c.what << " epoch " << report.epochMs;
        told[report.epochMs] |= report.changes;
        if (report.changes & Change::kFix) {
            EXPECT_EQ(report.fixMs, report.epochMs) << c.what;
        }
    }
    // Every part an epoch set was told, but the last epoch's where its cycle has not ended.
    for (const auto& [epoch, parts] : set) {
        if (told.count(epoch) == 0 && epoch == c.steps.back().towMs) continue;
        EXPECT_EQ(told[epoch], parts) << c.what << " epoch " << epoch;
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, ReceiverEpochReportTest, ::testing::ValuesIn(kCases));

// The per-packet calls stay as they were beside the epochs' reports.
TEST(ReceiverEpochReports, PacketsAreStillToldOneByOneBeforeTheirEpoch) {
    GlonassChannelTable channels;
    ReceiverModel model(channels);
    struct Calls : ReceiverStateObserver {
        std::vector<std::string> calls;
        void OnReceiverState(const ReceiverState&, ReceiverStateMask, const ReceiverUpdate& packet) override {
            calls.push_back(std::string(packet.name));
        }
        void OnReceiverEpoch(const ReceiverState&, const ReceiverEpochReport& report) override {
            calls.push_back("epoch " + std::to_string(report.time ? report.time->millisecondsOfWeek : -1));
        }
    } calls;
    model.AddStateObserver(calls);
    for (const Step& step : Cycles({"PVT", "CHNL"}, 1000, 2)) {
        const std::string bytes = FrameOf(step);
        model.Take(NameOf(step), 1, 0, bytes.data(), int(bytes.size()));
    }
    const std::vector<std::string> expected = {"[PVT1B]", "[CHNLSTATUS1B]", "epoch 1000",
                                               "[PVT1B]", "[CHNLSTATUS1B]", "epoch 2000"};
    EXPECT_EQ(calls.calls, expected);
}

}  // namespace
