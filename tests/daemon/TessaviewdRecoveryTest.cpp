// tessaviewd after something went wrong: a network receiver that goes away and comes back, a log
// that cannot be written (a folder that is not there, a full disk) and later can, a log opened
// again on SIGHUP that Obsforge must still convert, a port that is not there and a gpsd port
// another program holds.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/daemon/TessaviewdFixture.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SocketReceiver.h"
#include "tests/support/BusyTcpPort.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

namespace fs = std::filesystem;

// A network receiver's absence: a dropped connection it takes again at once, or a receiver gone
// for longer than the service's first attempts to reach it.
struct Absence {
    const char* name;
    bool gone;
};

class NetworkReceiverReturnTest : public TessaviewdProgramTest, public ::testing::WithParamInterface<Absence> {};

TEST_P(NetworkReceiverReturnTest, TheServiceConnectsAgainAndTheLogGrowsAgain) {
    auto receiver = std::make_unique<SocketReceiver>(SocketReceiver::Transport::kTcp);
    const uint16_t port = receiver->Port();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    const fs::path logs = scratch.Path() / "logs";
    fs::create_directory(logs);
    const fs::path log = logs / "LOG.DAT";
    Start({"--tcp", address, "--log", logs.string()});
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    ASSERT_TRUE(WaitFeeding(*receiver, [&] { return FramesOf(log).pvtFrames >= 3; })) << Printed();

    const std::string answered = "tessaviewd: the receiver on tcp://" + address + " answered\n";
    if (GetParam().gone) {
        receiver.reset();
        // Two attempts failed, the second wait longer than the first, each with its reason.
        const std::string refused = "tessaviewd: could not connect to tcp://" + address + ": Connection refused";
        ASSERT_TRUE(WaitUntil([&] {
            return TimesPrinted(refused + "; trying again in 2 s\n") == 1 &&
                   TimesPrinted(refused + "; trying again in 4 s\n") == 1;
        })) << Printed();
        receiver = std::make_unique<SocketReceiver>(SocketReceiver::Transport::kTcp, "ETH1",
                                                    SharedSteadyClock(), port);
    } else {
        ASSERT_TRUE(receiver->DropConnection());
    }
    ASSERT_TRUE(WaitUntil([&] { return TimesPrinted(answered) == 2; })) << Printed();
    EXPECT_EQ(TimesPrinted("tessaviewd: the receiver on tcp://" + address + " was lost\n"), 1u) << Printed();
    const size_t before = FramesOf(log).pvtFrames;
    ASSERT_TRUE(WaitFeeding(*receiver, [&] { return FramesOf(log).pvtFrames >= before + 3; }))
        << "the log does not follow the receiver opened again\n"
        << Printed();
    EXPECT_EQ(Terminate(), 0) << Printed();
    const LogFrames frames = FramesOf(log);
    EXPECT_EQ(frames.framedBytes, frames.size);
}

INSTANTIATE_TEST_SUITE_P(Absences, NetworkReceiverReturnTest,
                         ::testing::Values(Absence{"DroppedForAMoment", false},
                                           Absence{"GoneForSeveralAttempts", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A log folder that is not there, and whether the service must log.
struct MissingLogFolder {
    const char* name;
    bool required;
};

class MissingLogFolderTest : public TessaviewdProgramTest,
                             public ::testing::WithParamInterface<MissingLogFolder> {};

TEST_P(MissingLogFolderTest, SaysWhyAndEndsOrRunsOnSayingItDoesNotLog) {
    PtyReceiver receiver;
    const fs::path logs = scratch.Path() / "not-made-yet";
    std::vector<std::string> arguments{"--port", receiver.SlavePath(), "--log", logs.string()};
    if (GetParam().required) arguments.push_back("--log-required");
    Start(arguments);
    const std::string why = "tessaviewd: cannot log into " + logs.string() + ": No such file or directory";
    if (GetParam().required) {
        EXPECT_EQ(program->Wait(int(kGenerousDeadline.count())), 1) << Printed();
        EXPECT_EQ(TimesPrinted(why + "; stopping, as --log-required asks\n"), 1u) << Printed();
        EXPECT_EQ(notify.CountHolding("READY=1"), 0u);
        return;
    }
    ASSERT_TRUE(WaitUntil([&] { return notify.CountHolding("READY=1") == 1; })) << Printed();
    EXPECT_EQ(TimesPrinted(why + "\n"), 1u) << Printed();
    ASSERT_TRUE(WaitFeeding(receiver, [&] { return notify.CountHolding("STATUS=receiving, ") > 0; }));
    EXPECT_GT(notify.CountHolding(", not logging: "), 0u);
    // The folder made, SIGHUP tries the log again at once.
    fs::create_directory(logs);
    ASSERT_TRUE(program->Signal(SIGHUP));
    ASSERT_TRUE(WaitFeeding(receiver, [&] { return FramesOf(logs / "LOG.DAT").pvtFrames >= 3; })) << Printed();
    EXPECT_EQ(TimesPrinted("tessaviewd: logging again, into " + (logs / "LOG.DAT").string() + "\n"), 1u)
        << Printed();
    EXPECT_EQ(Terminate(), 0) << Printed();
}

INSTANTIATE_TEST_SUITE_P(Choices, MissingLogFolderTest,
                         ::testing::Values(MissingLogFolder{"Required", true},
                                           MissingLogFolder{"NotRequired", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TessaviewdProgramTest, AFullDiskStopsTheLogUntilSighupFindsRoomAgain) {
    PtyReceiver receiver;
    const fs::path logs = scratch.Path() / "logs";
    fs::create_directory(logs);
    const fs::path log = logs / "LOG.DAT";
    Start({"--port", receiver.SlavePath(), "--log", logs.string()});
    ASSERT_TRUE(WaitFeeding(receiver, [&] { return FramesOf(log).pvtFrames >= 3; })) << Printed();
    // logrotate moves the file away, and the new one lies on a full disk: /dev/full refuses
    // every write with ENOSPC.
    fs::rename(log, logs / "LOG.DAT.1");
    fs::create_symlink("/dev/full", log);
    ASSERT_TRUE(program->Signal(SIGHUP));
    ASSERT_TRUE(WaitFeeding(receiver, [&] {
        return TimesPrinted("tessaviewd: Logging stopped: " + log.string() +
                            " cannot be written (No space left on device)\n") == 1 &&
               notify.CountHolding(", not logging: ") > 0;
    })) << Printed();
    // Room again: the next SIGHUP logs into a new file.
    fs::remove(log);
    ASSERT_TRUE(program->Signal(SIGHUP));
    ASSERT_TRUE(WaitFeeding(receiver, [&] { return FramesOf(log).pvtFrames >= 3; })) << Printed();
    EXPECT_EQ(TimesPrinted("tessaviewd: logging again, into " + log.string() + "\n"), 1u) << Printed();
    EXPECT_EQ(Terminate(), 0) << Printed();
    const LogFrames frames = FramesOf(log);
    EXPECT_EQ(frames.framedBytes, frames.size);
}

// obsforge's console output for one log, converted into its own folder.
std::string Converted(const fs::path& log, const fs::path& folder) {
    fs::create_directory(folder);
    const ChildProcessResult run =
        RunChildProcess({OBSFORGE_BINARY, "-o", folder.string(), log.string()}, (folder / "out.txt").string(),
                        (folder / "err.txt").string());
    EXPECT_TRUE(run.started) << run.error;
    return ReadFileBytes(folder / "out.txt") + ReadFileBytes(folder / "err.txt");
}

TEST_F(TessaviewdProgramTest, ALogOpenedAgainOnSighupBeginsWithWhatObsforgeNeeds) {
    PtyReceiver receiver;
    const fs::path logs = scratch.Path() / "logs";
    fs::create_directory(logs);
    const fs::path log = logs / "LOG.DAT";
    const fs::path rotated = logs / "LOG.DAT.1";
    Start({"--port", receiver.SlavePath(), "--log", logs.string()});
    ASSERT_TRUE(WaitFeeding(receiver, [&] { return FramesOf(log).pvtFrames >= 3; })) << Printed();
    fs::rename(log, rotated);
    ASSERT_TRUE(program->Signal(SIGHUP));
    ASSERT_TRUE(WaitUntil([&] { return TimesPrinted("opened again") == 1; })) << Printed();
    ASSERT_TRUE(WaitFeeding(receiver, [&] {
        return FramesOf(log).pvtFrames >= 3 && ReadFileBytes(log).find("[ALM1B]") != std::string::npos;
    })) << Printed();
    EXPECT_EQ(Terminate(), 0) << Printed();
    for (const fs::path& file : {rotated, log}) {
        const std::string said = Converted(file, scratch.Path() / ("rinex-" + file.filename().string()));
        EXPECT_EQ(said.find("Leap Second Not Found"), std::string::npos) << file << "\n" << said;
    }
}

TEST_F(TessaviewdProgramTest, APortThatIsNotThereIsToldWithTheSystemsReason) {
    const std::string port = scratch.PathOf("ttyUSB-none");
    Start({"--port", port});
    ASSERT_TRUE(WaitUntil([&] {
        return TimesPrinted("tessaviewd: could not connect to " + port +
                            ": Unable to Connect to port, please consider trying another port. (" + port +
                            ": No such file or directory); trying again in 2 s\n") == 1;
    })) << Printed();
    EXPECT_EQ(Terminate(), 0) << Printed();
}

TEST_F(TessaviewdProgramTest, AGpsdPortInUseEndsTheServiceAtStartWithoutAReceiver) {
    BusyTcpPort busy;
    ASSERT_NE(busy.Port(), 0);
    // No receiver answers: the port is known to be taken before one does.
    Start({"--port", scratch.PathOf("ttyUSB-none"), "--gpsd", std::to_string(busy.Port())});
    EXPECT_EQ(program->Wait(int(kGenerousDeadline.count())), 1) << Printed();
    EXPECT_EQ(TimesPrinted("tessaviewd: The gpsd server could not start: "), 1u) << Printed();
    EXPECT_EQ(notify.CountHolding("READY=1"), 0u);
}

}  // namespace
