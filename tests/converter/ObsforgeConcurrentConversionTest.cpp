// Conversions running at the same time share nothing: each learns the GLONASS channels of its own
// log, so neither changes the other's wavelengths.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

constexpr const char* kDataPassStatus = "3/3. scanning for Measurement data";

// Holds the conversion when its data pass begins, until released.
class HoldingReporter : public RecordingRinexReporter {
  public:
    void Status(const std::string& text) override {
        RecordingRinexReporter::Status(text);
        if (text != kDataPassStatus) return;
        std::unique_lock lock(mutex_);
        held_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return released_; });
    }
    bool WaitUntilHeld() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return held_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool held_ = false;
    bool released_ = false;
};

// The observation file without its creation date, which differs from run to run.
std::string ObsWithoutDate(const TempDirectory& dir) {
    std::string kept;
    for (const std::string& line : SplitCrLf(ReadFileBytes(dir.Path() / "glon0360.10O"))) {
        if (line.find("PGM / RUN BY / DATE") == std::string::npos) kept += line + "\n";
    }
    return kept;
}

int ConvertIn(const TempDirectory& dir, int channel, RinexReporter& reporter) {
    RinexJobParams params = MakeObsforgeJob(dir, GlonassLog(channel), "glonass.log");
    RinexControl control;
    return ConvertLogToRinex(params, reporter, control);
}

}  // namespace

TEST(ObsforgeConcurrentConversion, TwoGlonassLogsAtOnceGiveTheFilesOfEachAlone) {
    const int channelA = 2;
    const int channelB = -5;
    TempDirectory aloneA, aloneB;
    RecordingRinexReporter reporter;
    ASSERT_EQ(ConvertIn(aloneA, channelA, reporter), RINEX_RESULT_FILE_DONE);
    ASSERT_EQ(ConvertIn(aloneB, channelB, reporter), RINEX_RESULT_FILE_DONE);
    // The channels change the GLONASS phases, so the two files differ.
    ASSERT_NE(ObsWithoutDate(aloneA), ObsWithoutDate(aloneB));

    // A learns its channel and is held at the start of its data pass while B runs from start to
    // end; then A writes its data.
    TempDirectory togetherA, togetherB;
    HoldingReporter holding;
    int resultA = 0;
    std::thread a([&] { resultA = ConvertIn(togetherA, channelA, holding); });
    if (!holding.WaitUntilHeld()) {
        holding.Release();
        a.join();
        FAIL() << "the first conversion never reached its data pass";
    }
    int resultB = 0;
    std::thread b([&] { resultB = ConvertIn(togetherB, channelB, reporter); });
    b.join();
    holding.Release();
    a.join();

    ASSERT_EQ(resultA, RINEX_RESULT_FILE_DONE);
    ASSERT_EQ(resultB, RINEX_RESULT_FILE_DONE);
    EXPECT_EQ(ObsWithoutDate(togetherA), ObsWithoutDate(aloneA));
    EXPECT_EQ(ObsWithoutDate(togetherB), ObsWithoutDate(aloneB));
}
