#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "converter/BatchConsoleReporter.h"
#include "converter/ObsforgeConversionRunner.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "tests/converter/BatchTestFiles.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

// A runner on a system that refuses every new thread.
class RefusedThreadRunner : public ObsforgeConversionRunner {
  public:
    using ObsforgeConversionRunner::ObsforgeConversionRunner;

  protected:
    void LaunchThread(CRinexThread&) override {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
};

class ConversionRunner : public ::testing::Test {
  protected:
    // A job converting the fixture log (made with the options) into the scratch folder.
    RinexJobParams FixtureJob(const FixtureLogOptions& options = {}) {
        const std::string log = WriteFixtureLogIn(folder_, "0759.log", options);
        RinexJobParams job;
        job.input = std::fopen(log.c_str(), "rb");
        EXPECT_NE(job.input, nullptr);
        job.outputDirectory = folder_.Path().string() + "/";
        job.inputTitle = "0759.log";
        job.markerName = "0759";
        return job;
    }

    TempDirectory folder_;
    std::ostringstream out_;
    BatchConsoleReporter console_{out_};
    ScopedQueueRouter router_;
};

TEST_F(ConversionRunner, ConvertsOnItsThreadByObsforgesRules) {
    RinexJobParams job = FixtureJob();
    ObsforgeConversionRunner runner(router_, console_);
    ASSERT_TRUE(runner.StartConversion(job));
    EXPECT_EQ(runner.WaitForResult(), RINEX_RESULT_FILE_DONE) << out_.str();
    EXPECT_EQ(job.program, ObsforgeRinexProgram());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_.PathOf("07590920.05O")));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder_.PathOf("07590920.05N")));
    EXPECT_NE(out_.str().find("Leap Seconds: 13\n"), std::string::npos) << out_.str();
    // Waiting again gives the same result without a conversion.
    EXPECT_EQ(runner.WaitForResult(), RINEX_RESULT_FILE_DONE);
}

TEST_F(ConversionRunner, ACancelledConversionEndsWithItsResult) {
    FixtureLogOptions longLog;
    longLog.repeatToSeconds = 6 * 3600;
    longLog.intervalSeconds = 1;
    RinexJobParams job = FixtureJob(longLog);
    ObsforgeConversionRunner runner(router_, console_);
    ASSERT_TRUE(runner.StartConversion(job));
    runner.Cancel();
    EXPECT_EQ(runner.WaitForResult(), RINEX_RESULT_CANCELLED);
    EXPECT_NE(out_.str().find("Rinex output canceled by user.\n"), std::string::npos) << out_.str();
}

TEST_F(ConversionRunner, APausedConversionReportsNoResultUntilResumed) {
    FixtureLogOptions longLog;
    longLog.repeatToSeconds = 6 * 3600;
    longLog.intervalSeconds = 1;
    RinexJobParams job = FixtureJob(longLog);
    RecordingRinexReporter reporter;
    ObsforgeConversionRunner runner(router_, reporter);
    ASSERT_TRUE(runner.StartConversion(job));
    ASSERT_TRUE(reporter.WaitFor(RinexReport::kProgress, 20000));
    runner.Suspend();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Held at its next cancel point, not ended.
    EXPECT_TRUE(reporter.Texts(RinexReport::kResult).empty());
    runner.Resume();
    EXPECT_EQ(runner.WaitForResult(), RINEX_RESULT_FILE_DONE);
    EXPECT_EQ(reporter.Reports().back().kind, RinexReport::kResult);
}

TEST_F(ConversionRunner, AThreadThatCannotStartIsAnErrorResultNotAHang) {
    RinexJobParams job = FixtureJob();
    RefusedThreadRunner runner(router_, console_);
    EXPECT_FALSE(runner.StartConversion(job));
    EXPECT_EQ(job.input, nullptr);  // closed: no conversion will close it
    EXPECT_EQ(runner.WaitForResult(), RINEX_RESULT_SCREEN_VALUES);
    EXPECT_EQ(out_.str(), "Unable to start the conversion thread: " +
                              std::make_error_code(std::errc::resource_unavailable_try_again).message() +
                              "\nCould not get screen values.\n");
    EXPECT_FALSE(std::filesystem::exists(folder_.PathOf("07590920.05O")));
}

TEST_F(ConversionRunner, NothingStartedGivesNoResult) {
    ObsforgeConversionRunner runner(router_, console_);
    EXPECT_EQ(runner.WaitForResult(), 0);
    runner.Cancel();
    EXPECT_TRUE(out_.str().empty());
}

}  // namespace
