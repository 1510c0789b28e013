#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logging/DatedLogFolder.h"
#include "logging/LogRolloverTracker.h"
#include "model/ReceiverStateReader.h"
#include "tests/support/FakeLocalClock.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"

namespace {

// GPS week 2400 begins on Sunday 2026-01-04.
constexpr uint16_t kWeek = 2400;

uint32_t Tow(int day, int hour, int minute, int second) {
    return uint32_t(((day * 24 + hour) * 60 + minute) * 60 + second) * 1000u;
}

struct Epoch {
    std::string name;
    uint16_t week;
    uint32_t towMs;
    bool valid = true;
};

std::string PvtFrame(const Epoch& epoch) {
    PvtFullValues values = SamplePvtFullValues();
    values.navStatus = epoch.valid ? 1 : 0;
    return BuildFrame(epoch.name, {epoch.week, epoch.towMs, 0, 1}, PvtFullPayload(values));
}

// The frame read into a receiver state, as the model reads it, and its fix handed to the tracker;
// none for a frame that set no fix.
LogFileStep FeedFrame(LogRolloverTracker& tracker, const std::string& name, const std::string& frame) {
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    const ReceiverStateMask changes = reader.Take(name, frame.data(), int(frame.size())).changes;
    const bool decoded = (changes & ReceiverStateChange::kFixSolution) != 0;
    return tracker.OnPositionFix(name, decoded ? &reader.State().fix : nullptr);
}

std::string Describe(size_t index, const LogFileStep& step) {
    const char* kinds[] = {"none", "first", "next"};
    const char* sources[] = {"local", "gps", "gps-next"};
    return std::to_string(index) + " " + kinds[int(step.kind)] + " " + sources[int(step.source)] + " " +
           step.folder;
}

// Feeds the epochs to a run on GPS time (at midnight unless told); the steps that open a file.
std::vector<std::string> RunGps(const std::vector<Epoch>& epochs,
                                LogRolloverMode mode = LogRolloverMode::kGpsMidnight) {
    FakeLocalClock clock;
    LogRolloverTracker tracker(clock);
    tracker.StartRun(mode, 0);
    std::vector<std::string> files;
    for (size_t i = 0; i < epochs.size(); ++i) {
        const std::string frame = PvtFrame(epochs[i]);
        const LogFileStep step = FeedFrame(tracker, epochs[i].name, frame);
        if (step.kind != LogFileStep::Kind::kNone) files.push_back(Describe(i, step));
    }
    return files;
}

// One PVT1B per second from (day, h, m, s) on, count epochs.
std::vector<Epoch> EverySecond(int day, int hour, int minute, int second, int count, bool withPvt2 = false) {
    std::vector<Epoch> epochs;
    for (int i = 0; i < count; ++i) {
        const int64_t ms = int64_t(kWeek) * kGpsMsPerWeek + Tow(day, hour, minute, second) + i * 1000;
        const Epoch epoch{"[PVT1B]", uint16_t(ms / kGpsMsPerWeek), uint32_t(ms % kGpsMsPerWeek)};
        epochs.push_back(epoch);
        if (withPvt2) epochs.push_back(Epoch{"[PVT2B]", epoch.week, epoch.towMs});
    }
    return epochs;
}

struct GpsCase {
    const char* what;
    std::vector<Epoch> epochs;
    std::vector<std::string> files;
};

class GpsMidnight : public ::testing::TestWithParam<GpsCase> {};

TEST_P(GpsMidnight, OpensFilesOnTheseEpochs) { EXPECT_EQ(RunGps(GetParam().epochs), GetParam().files); }

INSTANTIATE_TEST_SUITE_P(
    Table, GpsMidnight,
    ::testing::Values(
        // The 23:59:59 epoch predicts the next one at midnight: the file changes there, once,
        // into the folder of the next GPS date.
        GpsCase{
            "one hertz", EverySecond(0, 23, 59, 55, 10), {"0 first gps 260104", "4 next gps-next 260105"}},
        // Saturday to Sunday: the date moves into the next week.
        GpsCase{"saturday", EverySecond(6, 23, 59, 57, 6), {"0 first gps 260110", "2 next gps-next 260111"}},
        // Both messages of each epoch: still one roll-over, on the first message of 23:59:59.
        GpsCase{"pvt1b and pvt2b",
                EverySecond(0, 23, 59, 57, 6, true),
                {"0 first gps 260104", "4 next gps-next 260105"}},
        // A gap over midnight: the first epoch of the new day rolls over into its own date, not
        // into the date its long interval predicts for the epoch after it.
        GpsCase{"gap",
                {{"[PVT1B]", kWeek, Tow(0, 23, 59, 50)},
                 {"[PVT1B]", kWeek, Tow(0, 23, 59, 51)},
                 {"[PVT1B]", kWeek, Tow(1, 23, 0, 0)},
                 {"[PVT1B]", kWeek, Tow(1, 23, 0, 1)}},
                {"0 first gps 260104", "2 next gps 260105"}},
        // Epochs without a solution neither name the first folder nor move the run.
        GpsCase{"no solution",
                {{"[PVT1B]", kWeek, Tow(0, 23, 59, 58), false},
                 {"[PVT1B]", kWeek, Tow(1, 0, 0, 5), false},
                 {"[PVT1B]", kWeek, Tow(1, 0, 0, 6)},
                 {"[PVT1B]", kWeek, Tow(1, 0, 0, 7)}},
                {"2 first gps 260105"}},
        // Time running back into the previous day rolls nothing over, and the epoch after it
        // forms no interval with the epoch before it.
        GpsCase{"backwards",
                {{"[PVT1B]", kWeek, Tow(1, 0, 0, 10)},
                 {"[PVT1B]", kWeek, Tow(0, 23, 0, 0)},
                 {"[PVT1B]", kWeek, Tow(0, 23, 0, 1)},
                 {"[PVT1B]", kWeek, Tow(1, 0, 0, 11)}},
                {"0 first gps 260105"}}));

class GpsHour : public ::testing::TestWithParam<GpsCase> {};

TEST_P(GpsHour, OpensFilesOnTheseEpochs) {
    EXPECT_EQ(RunGps(GetParam().epochs, LogRolloverMode::kGpsHour), GetParam().files);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GpsHour,
    ::testing::Values(
        // The 10:59:59 epoch predicts the next one at 11:00: a new file there, in the same date's
        // folder.
        GpsCase{"one hertz", EverySecond(0, 10, 59, 57, 6), {"0 first gps 260104", "2 next gps-next 260104"}},
        // Each hour once (the first, with no interval known yet, on its own first epoch), and the
        // folder moves with the date at midnight.
        GpsCase{"over midnight",
                EverySecond(0, 22, 59, 59, 3601, true),
                {"0 first gps 260104", "2 next gps 260104", "7200 next gps-next 260105"}},
        // Within the hour nothing moves.
        GpsCase{"within the hour", EverySecond(3, 12, 0, 0, 120), {"0 first gps 260107"}}));

TEST(LogRolloverTracker, FirstEpochOfAFileOpenedByTheTickNeverRollsOver) {
    FakeLocalClock clock;
    clock.now = {2026, 1, 4, 23, 59, 50};
    LogRolloverTracker tracker(clock);
    tracker.StartRun(LogRolloverMode::kGpsMidnight, 0);
    const LogFileStep first = tracker.OnTick();
    EXPECT_EQ(first.kind, LogFileStep::Kind::kFirstFile);
    EXPECT_EQ(first.source, LogFolderSource::kLocalDate);
    EXPECT_EQ(first.folder, "260104");
    EXPECT_FALSE(tracker.IsWaitingForFirstFolder());

    std::vector<LogFileStep::Kind> kinds;
    for (const Epoch& epoch : EverySecond(0, 23, 59, 59, 3)) {
        const std::string frame = PvtFrame(epoch);
        kinds.push_back(FeedFrame(tracker, epoch.name, frame).kind);
    }
    // 23:59:59 is the file's first epoch: no interval yet. 00:00:00 belongs to the next day.
    EXPECT_EQ(kinds, (std::vector<LogFileStep::Kind>{LogFileStep::Kind::kNone, LogFileStep::Kind::kNextFile,
                                                     LogFileStep::Kind::kNone}));
    // Ticks of a GPS run never roll over.
    clock.now = {2026, 1, 5, 0, 0, 5};
    EXPECT_EQ(tracker.OnTick().kind, LogFileStep::Kind::kNone);
}

TEST(LogRolloverTracker, ExplainsPvtsItCannotUse) {
    FakeLocalClock clock;
    LogRolloverTracker tracker(clock);
    tracker.StartRun(LogRolloverMode::kGpsMidnight, 0);
    auto feed = [&](const Epoch& epoch) {
        const std::string frame = PvtFrame(epoch);
        return FeedFrame(tracker, epoch.name, frame).lines;
    };
    const std::string cut = PvtFrame({"[PVT2B]", kWeek, 1000}).substr(0, 20);
    EXPECT_EQ(FeedFrame(tracker, "[PVT2B]", cut).lines,
              (std::vector<std::string>{"Unexpected error in [PVT2B] message."}));
    // A time of week beyond the week is no GPS time.
    EXPECT_EQ(feed({"[PVT1B]", kWeek, uint32_t(kGpsMsPerWeek)}),
              (std::vector<std::string>{"Unexpected error in [PVT1B] message."}));
    // No solution: said once until a solution comes back.
    const std::vector<std::string> noted{
        "Unable to use [PVT1B] message for GPS Time - no navigation solution."};
    EXPECT_EQ(feed({"[PVT1B]", kWeek, 1000, false}), noted);
    EXPECT_TRUE(feed({"[PVT1B]", kWeek, 2000, false}).empty());
    feed({"[PVT1B]", kWeek, 3000});
    EXPECT_EQ(feed({"[PVT1B]", kWeek, 4000, false}), noted);

    feed({"[PVT1B]", kWeek, 5000});
    EXPECT_EQ(
        feed({"[PVT1B]", kWeek, 4000}),
        (std::vector<std::string>{"Skipping over [PVT1B] - the time (4000) is smaller than last (5000)."}));
    EXPECT_EQ(
        feed({"[PVT1B]", kWeek - 1, 9000}),
        (std::vector<std::string>{"Skipping over [PVT1B] - the week (2399) differs from last (2400)."}));
}

struct NewDayCase {
    const char* what;
    std::vector<Epoch> epochs;
    std::vector<std::string> lines;  // "index line" of every line but the folder's
};

class NewDayLines : public ::testing::TestWithParam<NewDayCase> {};

// The first epoch of a new GPS day or week that the file already moved to is passed over with a
// line; one that moves the run says where it goes instead.
TEST_P(NewDayLines, TellOfTheEpochsPassedOver) {
    FakeLocalClock clock;
    LogRolloverTracker tracker(clock);
    tracker.StartRun(LogRolloverMode::kGpsMidnight, 0);
    std::vector<std::string> lines;
    for (size_t i = 0; i < GetParam().epochs.size(); ++i) {
        const Epoch& epoch = GetParam().epochs[i];
        const std::string frame = PvtFrame(epoch);
        for (const std::string& line : FeedFrame(tracker, epoch.name, frame).lines)
            if (line.rfind("Changing to folder", 0) != 0) lines.push_back(std::to_string(i) + " " + line);
    }
    EXPECT_EQ(lines, GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NewDayLines,
    ::testing::Values(
        NewDayCase{"midnight", EverySecond(2, 23, 59, 58, 4),
                   {"2 Skipping over [PVT1B] - the day (3) differs from last (2)."}},
        NewDayCase{"saturday", EverySecond(6, 23, 59, 58, 4),
                   {"2 Skipping over [PVT1B] - the week (2401) differs from last (2400)."}},
        // Once per epoch: the epoch's second message follows a message of its own day.
        NewDayCase{"pvt1b and pvt2b", EverySecond(0, 23, 59, 58, 3, true),
                   {"4 Skipping over [PVT1B] - the day (1) differs from last (0)."}},
        // The new day's first epoch after a gap moves the run itself.
        NewDayCase{"gap",
                   {{"[PVT1B]", kWeek, Tow(0, 23, 59, 50)},
                    {"[PVT1B]", kWeek, Tow(0, 23, 59, 51)},
                    {"[PVT1B]", kWeek, Tow(1, 23, 0, 0)},
                    {"[PVT1B]", kWeek, Tow(1, 23, 0, 1)}},
                   {}}));

TEST(LogRolloverTracker, RunsWithoutGpsRollOverIgnorePvts) {
    FakeLocalClock clock;
    clock.now = {2026, 1, 4, 12, 0, 0};
    LogRolloverTracker tracker(clock);
    const LogFileStep start = tracker.StartRun(LogRolloverMode::kNone, 0);
    EXPECT_EQ(start.kind, LogFileStep::Kind::kFirstFile);
    EXPECT_EQ(start.folder, "");
    for (const Epoch& epoch : EverySecond(0, 23, 59, 58, 4)) {
        const std::string frame = PvtFrame(epoch);
        EXPECT_EQ(FeedFrame(tracker, epoch.name, frame).kind,
                  LogFileStep::Kind::kNone);
    }
    clock.now = {2026, 1, 5, 0, 0, 1};
    EXPECT_EQ(tracker.OnTick().kind, LogFileStep::Kind::kNone);
}

struct LocalCase {
    const char* what;
    int rolloverSecond;
    LocalDateTime start;
    std::vector<LocalDateTime> ticks;
    std::vector<std::string> files;  // index of the tick, folder
};

class LocalTime : public ::testing::TestWithParam<LocalCase> {};

TEST_P(LocalTime, OpensFilesOnTheseTicks) {
    const LocalCase& c = GetParam();
    FakeLocalClock clock;
    clock.now = c.start;
    LogRolloverTracker tracker(clock);
    const LogFileStep first = tracker.StartRun(LogRolloverMode::kLocalTime, c.rolloverSecond);
    std::vector<std::string> files{"start " + first.folder};
    for (size_t i = 0; i < c.ticks.size(); ++i) {
        clock.now = c.ticks[i];
        const LogFileStep step = tracker.OnTick();
        if (step.kind == LogFileStep::Kind::kNone) continue;
        EXPECT_EQ(step.kind, LogFileStep::Kind::kNextFile);
        files.push_back(std::to_string(i) + " " + step.folder);
    }
    EXPECT_EQ(files, c.files);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocalTime,
    ::testing::Values(
        // Midnight falls between two ticks: crossed, so rolled over once.
        LocalCase{"midnight between ticks",
                  0,
                  {2026, 3, 7, 23, 59, 58},
                  {{2026, 3, 7, 23, 59, 59}, {2026, 3, 8, 0, 0, 1}, {2026, 3, 8, 0, 0, 2}},
                  {"start 260307", "1 260308"}},
        // Ticks on the exact second, then a tick a whole day later: one roll-over each time.
        LocalCase{
            "chosen second",
            6 * 3600,
            {2026, 3, 7, 5, 59, 58},
            {{2026, 3, 7, 5, 59, 59}, {2026, 3, 7, 6, 0, 0}, {2026, 3, 7, 6, 0, 1}, {2026, 3, 9, 7, 0, 0}},
            {"start 260307", "1 260307", "3 260309"}},
        // Started after the chosen second: that day's file is the first one.
        LocalCase{"started later in the day",
                  6 * 3600,
                  {2026, 3, 7, 10, 0, 0},
                  {{2026, 3, 7, 10, 0, 1}, {2026, 3, 7, 23, 59, 59}, {2026, 3, 8, 6, 0, 0}},
                  {"start 260307", "2 260308"}},
        // The clock set back over the chosen second (a daylight-saving change) rolls over no
        // second time.
        LocalCase{"clock set back",
                  2 * 3600 + 30 * 60,
                  {2026, 10, 25, 2, 0, 0},
                  {{2026, 10, 25, 2, 30, 1}, {2026, 10, 25, 2, 0, 1}, {2026, 10, 25, 2, 30, 2}},
                  {"start 261025", "0 261025"}}));

TEST(LogRolloverTracker, LocalFolderLineNamesTheChosenTime) {
    FakeLocalClock clock;
    clock.now = {2026, 3, 7, 12, 0, 0};
    LogRolloverTracker tracker(clock);
    EXPECT_EQ(tracker.StartRun(LogRolloverMode::kLocalTime, 13 * 3600 + 5 * 60 + 9).lines,
              (std::vector<std::string>{"Changing to folder 260307 using local time 13:05:09"}));
}

}  // namespace
