#include "tests/daemon/LiveRinexReplay.h"

#include <signal.h>

#include <algorithm>

#include "tests/daemon/TessaviewdFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexFixtureLog.h"

::testing::AssertionResult LiveRinexReplay::Start(const std::vector<std::string>& serviceSwitches) {
    std::filesystem::create_directories(LogFolder());
    std::vector<std::string> simulator{
        TESSASIM_BINARY,
        "--baud",
        "any",
        "--replay-rinex",
        FixtureObservationPath() + "," + FixtureNavigationPath() + "," + std::to_string(kStepMs),
        "--replay-start",
        "input"};
    if (repeatSeconds_ > 0) {
        simulator.push_back("--replay-repeat");
        simulator.push_back(std::to_string(repeatSeconds_));
    }
    receiver_.emplace(simulator, scratch_.PathOf("tessasim.txt"));
    if (!receiver_->Started()) return ::testing::AssertionFailure() << receiver_->Error();
    std::string port;
    if (!receiver_->ReadLine(&port, int(kGenerousDeadline.count())))
        return ::testing::AssertionFailure() << ReadFileBytes(scratch_.PathOf("tessasim.txt"));
    std::vector<std::string> service{TESSAVIEWD_BINARY, "--port", port, "--log", LogFolder().string()};
    service.insert(service.end(), serviceSwitches.begin(), serviceSwitches.end());
    service_.emplace(service, scratch_.PathOf("tessaviewd.txt"));
    if (!service_->Started()) return ::testing::AssertionFailure() << service_->Error();
    if (!WaitUntil([&] { return Printed().find(" answered\n") != std::string::npos; }))
        return ::testing::AssertionFailure() << Printed();
    // Only now: a handshake tried again (a busy machine) would otherwise miss the first epochs.
    if (!receiver_->WriteInput("replay\n"))
        return ::testing::AssertionFailure() << "tessasim's input is closed";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LiveRinexReplay::FinishAndStop(size_t epochs) {
    if (::testing::AssertionResult logged = WaitLogged(epochs); !logged) return logged;
    return Stop();
}

::testing::AssertionResult LiveRinexReplay::WaitLogged(size_t epochs) {
    std::string line;
    while (line != "replay done") {
        if (!receiver_->ReadLine(&line, int(kGenerousDeadline.count())))
            return ::testing::AssertionFailure()
                   << "no end of the replay after '" << line << "'\n"
                   << ReadFileBytes(scratch_.PathOf("tessasim.txt")) << Printed();
    }
    const auto logged = [&] {
        size_t positions = 0;
        for (const std::filesystem::path& log : LogFiles()) positions += FramesOf(log).pvtFrames;
        return positions;
    };
    if (!WaitUntil([&] { return logged() >= epochs; }))
        return ::testing::AssertionFailure()
               << "the log holds " << logged() << " of " << epochs << " epochs\n"
               << Printed();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult LiveRinexReplay::Stop() {
    if (!service_->Signal(SIGTERM)) return ::testing::AssertionFailure() << "no SIGTERM";
    if (const int status = service_->Wait(int(kGenerousDeadline.count())); status != 0)
        return ::testing::AssertionFailure() << "tessaviewd ended with " << status << "\n" << Printed();
    receiver_->Signal(SIGTERM);
    if (receiver_->Wait(kHangGuardMs) != 0)
        return ::testing::AssertionFailure() << "tessasim did not end well";
    return ::testing::AssertionSuccess();
}

std::string LiveRinexReplay::Printed() const { return ReadFileBytes(scratch_.PathOf("tessaviewd.txt")); }

std::vector<std::filesystem::path> LiveRinexReplay::LogFiles() const {
    std::vector<std::filesystem::path> logs;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LogFolder(), error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".DAT") logs.push_back(entry.path());
    }
    std::sort(logs.begin(), logs.end());
    return logs;
}

std::map<std::string, std::string> FilesByName(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFileBytes(entry.path());
    }
    return files;
}

::testing::AssertionResult ObsforgeConverts(const std::vector<std::filesystem::path>& logs,
                                            const std::vector<std::string>& switches,
                                            const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> command{OBSFORGE_BINARY, "-o", folder.string()};
    command.insert(command.end(), switches.begin(), switches.end());
    for (const std::filesystem::path& log : logs) command.push_back(log.string());
    const std::string output = (folder.parent_path() / (folder.filename().string() + ".txt")).string();
    const ChildProcessResult result = RunChildProcess(command, output, output);
    if (result.exitStatus != 0)
        return ::testing::AssertionFailure() << "obsforge ended with " << result.exitStatus << "\n"
                                             << ReadFileBytes(output);
    return ::testing::AssertionSuccess();
}

