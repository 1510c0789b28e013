// A rover fixes from our base as from the station's own file. The simulated receiver replays
// station 3040 (tessasim --replay-rinex, fast-forwarded) into tessaviewd as a base at 3040's
// position; its RTCM 3 goes through our caster to rtklib's str2str, convbin turns it into RINEX, and
// rnx2rtkp solves the rover 0759, about 5 km away, against it. The same rover against 3040's own
// file is the reference: our base must give nine tenths of its fixed solutions, at the same places
// within a centimetre. The same holds for gpsd's gpsrinex recording tessaviewd's RAW reports.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "message/Rtcm3BitReader.h"
#include "message/Rtcm3Framer.h"
#include "tests/daemon/NotifySocket.h"
#include "tests/daemon/RoverFixCheck.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// The file's 120 epochs, 30 s apart, one every kRoverReplayStepMs, on a pseudo-terminal that carries
// them as fast as it takes bytes.
constexpr int kRoverReplayStepMs = 50;
constexpr double kMaxMedianMetres = 0.01;
constexpr char kMount[] = "BASE";
// RTCM 3 carries no date: convbin places its times in the week of this one.
constexpr char kConvbinDate[] = "2005/04/02";
constexpr char kConvbinTime[] = "00:00:00";

std::string MissingTool(const std::vector<const char*>& tools) {
    for (const char* tool : tools) {
        if (access((std::string("/usr/bin/") + tool).c_str(), X_OK) != 0)
            return std::string(tool) + " is not installed (scripts/install-deps.sh installs it)";
    }
    return {};
}

// The time of week (ms) of the latest GPS multiple signal message in an RTCM 3 file; none before one.
std::optional<int64_t> LatestGpsMsmEpochMs(const std::string& path) {
    std::optional<int64_t> latest;
    Rtcm3Framer framer;
    framer.Feed(ReadFileBytes(path), [&](std::string_view frame, int number) {
        if (number < 1071 || number > 1077) return;
        Rtcm3BitReader bits(frame.substr(Rtcm3Framer::kHeaderBytes));
        bits.Unsigned(12 + 12);  // message number, station
        if (const std::optional<uint64_t> epoch = bits.Unsigned(30)) latest = int64_t(*epoch);
    });
    return latest;
}

class RoverFixTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ReadRinexObsFile(FixtureBaseObservationPath(), base_, &error)) << error;
        ASSERT_FALSE(base_.epochs.empty());
        lastEpochMs_ = std::llround(base_.epochs.back().seconds * 1000.0);
    }

    // The simulated receiver replaying the base station, held until Release.
    void StartReceiver() {
        receiver_.emplace(
            std::vector<std::string>{TESSASIM_BINARY, "--baud", "any", "--replay-rinex",
                                     FixtureBaseObservationPath() + "," + FixtureBaseNavigationPath() + "," +
                                         std::to_string(kRoverReplayStepMs),
                                     "--replay-start", "input"},
            scratch_.PathOf("tessasim.txt"));
        ASSERT_TRUE(receiver_->Started()) << receiver_->Error();
        ASSERT_TRUE(receiver_->ReadLine(&port_, int(kGenerousDeadline.count())))
            << ReadFileBytes(scratch_.PathOf("tessasim.txt"));
    }

    void Release() {
        ASSERT_TRUE(receiver_->WriteInput("replay\n"));
        std::string answer;
        ASSERT_TRUE(receiver_->ReadLine(&answer, int(kGenerousDeadline.count())));
        ASSERT_EQ(answer, "replay released");
    }

    // Long enough for the whole replay, with the usual margin on top.
    std::chrono::milliseconds ReplayDeadline() const {
        return std::chrono::milliseconds(int64_t(kRoverReplayStepMs) * int64_t(base_.epochs.size())) +
               2 * kGenerousDeadline;
    }

    std::string Printed() const { return ReadFileBytes(scratch_.PathOf("tessaviewd.txt")); }

    void StartService(const std::vector<std::string>& switches) {
        std::vector<std::string> args = {TESSAVIEWD_BINARY, "--port", port_};
        args.insert(args.end(), switches.begin(), switches.end());
        service_.emplace(args, scratch_.PathOf("tessaviewd.txt"));
        ASSERT_TRUE(service_->Started()) << service_->Error();
    }

    void Stop(RunningChildProcess& child, const char* name) {
        EXPECT_TRUE(child.Signal(SIGTERM)) << name;
        EXPECT_GE(child.Wait(kHangGuardMs), -1) << name << " still runs";
    }

    void StopAll() {
        if (service_) {
            EXPECT_TRUE(service_->Signal(SIGTERM));
            EXPECT_EQ(service_->Wait(kHangGuardMs), 0) << Printed();
        }
        if (receiver_) Stop(*receiver_, "tessasim");
    }

    void ExpectTheRoverFixesWith(const std::string& baseObs) {
        RoverFixComparison comparison;
        std::string error;
        ASSERT_TRUE(CompareRoverFixes(FixtureObservationPath(), FixtureNavigationPath(), baseObs,
                                      FixtureBaseObservationPath(), scratch_.Path().string(), comparison,
                                      &error))
            << error;
        EXPECT_EQ(RoverFixShortfall(comparison, kMaxMedianMetres), "");
        RecordProperty("FixedOurs", std::to_string(comparison.oursFixed));
        RecordProperty("FixedReference", std::to_string(comparison.referenceFixed));
        RecordProperty("MedianMetres", std::to_string(comparison.medianMetres));
        std::printf(
            "rover: %zu fixed with our base, %zu with the station's file, %zu matched, median %.4f m\n",
            comparison.oursFixed, comparison.referenceFixed, comparison.matched, comparison.medianMetres);
    }

    std::string BaseEcef() const {
        char text[96];
        std::snprintf(text, sizeof text, "%.4f,%.4f,%.4f,0", base_.approxX, base_.approxY, base_.approxZ);
        return text;
    }

    TempDirectory scratch_;
    RinexTextObsFile base_;
    int64_t lastEpochMs_ = 0;
    std::string port_;
    std::optional<RunningChildProcess> receiver_;
    std::optional<RunningChildProcess> service_;
};

class RoverFixFromOurStream : public RoverFixTest, public ::testing::WithParamInterface<int> {};

TEST_P(RoverFixFromOurStream, TheRoverFixesFromTheCastersStreamAsFromTheStationsFile) {
    if (const std::string missing = MissingTool({"str2str", "convbin", "rnx2rtkp"}); !missing.empty())
        GTEST_SKIP() << missing;
    ASSERT_NO_FATAL_FAILURE(StartReceiver());
    const std::string caster = "127.0.0.1:" + std::to_string(FreeTcpPort());
    ASSERT_NO_FATAL_FAILURE(StartService({"--base-ecef", BaseEcef(), "--rtcm-msm", std::to_string(GetParam()),
                                          "--caster", caster + "/" + kMount}));
    const std::string casterLine = "base: Caster " + caster + "/" + kMount;
    ASSERT_TRUE(WaitUntil([&] { return Printed().find(casterLine + ", 0 clients") != std::string::npos; }))
        << Printed();

    const std::string rtcm = scratch_.PathOf("base.rtcm3");
    RunningChildProcess relay(
        {"str2str", "-in", "ntrip://" + caster + "/" + kMount, "-out", "file://" + rtcm},
        scratch_.PathOf("str2str.txt"));
    ASSERT_TRUE(relay.Started()) << relay.Error();
    ASSERT_TRUE(WaitUntil([&] { return Printed().find(casterLine + ", 1 client") != std::string::npos; }))
        << Printed() << ReadFileBytes(scratch_.PathOf("str2str.txt"));
    ASSERT_NO_FATAL_FAILURE(Release());
    ASSERT_TRUE(WaitUntil([&] { return LatestGpsMsmEpochMs(rtcm) == lastEpochMs_; }, ReplayDeadline()))
        << "the stream's last epoch: " << LatestGpsMsmEpochMs(rtcm).value_or(-1) << "\n"
        << Printed();
    Stop(relay, "str2str");
    StopAll();

    std::string error;
    ASSERT_TRUE(RunRtklibTool({"convbin", "-r", "rtcm3", "-tr", kConvbinDate, kConvbinTime, "-os", "-od",
                               "-o", scratch_.PathOf("base.obs"), "-n", scratch_.PathOf("base.nav"), rtcm},
                              scratch_.Path().string(), &error))
        << error;
    // The stream's 1019 give the navigation file its GPS records.
    EXPECT_NE(ReadFileBytes(scratch_.PathOf("base.nav")).find("\nG"), std::string::npos);
    ExpectTheRoverFixesWith(scratch_.PathOf("base.obs"));
}

INSTANTIATE_TEST_SUITE_P(MsmKinds, RoverFixFromOurStream, ::testing::Values(4, 7),
                         [](const auto& info) { return "Msm" + std::to_string(info.param); });

TEST_F(RoverFixTest, TheRoverFixesFromGpsrinexsRecordingOfTheRawReports) {
    if (const std::string missing = MissingTool({"gpsrinex", "rnx2rtkp"}); !missing.empty())
        GTEST_SKIP() << missing;
    ASSERT_NO_FATAL_FAILURE(StartReceiver());
    // The notify socket's status line counts the gpsd clients.
    NotifySocket notify{scratch_.PathOf("notify")};
    const ScopedVariable notifySocket{"NOTIFY_SOCKET", notify.Path()};
    const std::string gpsd = "127.0.0.1:" + std::to_string(FreeTcpPort());
    ASSERT_NO_FATAL_FAILURE(StartService({"--gpsd", gpsd}));
    ASSERT_TRUE(WaitUntil([&] { return Printed().find(" answered\n") != std::string::npos; })) << Printed();

    const std::string rinex = scratch_.PathOf("gpsrinex.obs");
    RunningChildProcess recorder(
        {"gpsrinex", "-n", std::to_string(base_.epochs.size()), "-i", "1", "-f", rinex, gpsd},
        scratch_.PathOf("gpsrinex.txt"));
    ASSERT_TRUE(recorder.Started()) << recorder.Error();
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("1 gpsd client") > 0; })) << Printed();
    ASSERT_NO_FATAL_FAILURE(Release());
    ASSERT_EQ(recorder.Wait(int(ReplayDeadline().count())), 0)
        << ReadFileBytes(scratch_.PathOf("gpsrinex.txt"));
    StopAll();
    ExpectTheRoverFixesWith(rinex);
}

}  // namespace
