#pragma once
// tessaviewd run as systemd runs it, for the program's tests: no display, a notify socket of the
// test's and a watchdog, its standard error kept in a file; and what a log it wrote holds.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "tests/daemon/NotifySocket.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/ScopedVariable.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"

// How many of the log's bytes lie in whole frames, and how many frames of a name it holds.
struct LogFrames {
    size_t framedBytes = 0;
    size_t size = 0;
    size_t pvtFrames = 0;
};

// A file not made yet holds none.
inline LogFrames FramesOf(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) return {};
    const std::string bytes = ReadFileBytes(path);
    CQZTFlexIOZephStreamProc framer(0);
    framer.Feed(bytes.data(), int(bytes.size()));
    LogFrames frames;
    frames.size = bytes.size();
    while (framer.HasPacket()) {
        CQZTFlexIOPacket packet;
        framer.PopPacket(packet);
        frames.framedBytes += size_t(packet.GetLength());
        if (std::string(packet.GetName()) == "[PVT1B]") ++frames.pvtFrames;
    }
    return frames;
}

// The service as systemd starts it: no display, its notify socket and watchdog in the environment.
class TessaviewdProgramTest : public ::testing::Test {
  protected:
    void Start(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), TESSAVIEWD_BINARY);
        program = std::make_unique<RunningChildProcess>(arguments, ErrorFile());
        ASSERT_TRUE(program->Started()) << program->Error();
    }

    std::string ErrorFile() const { return scratch.PathOf("stderr.txt"); }
    std::string Printed() const { return ReadFileBytes(ErrorFile()); }
    size_t TimesPrinted(const std::string& text) const {
        const std::string printed = Printed();
        size_t count = 0;
        for (size_t at = printed.find(text); at != std::string::npos; at = printed.find(text, at + 1))
            ++count;
        return count;
    }
    // Keeps the receiver's solutions coming while the condition is waited for; a simulated
    // receiver on a pseudo-terminal or a socket.
    template <typename Receiver>
    bool WaitFeeding(Receiver& receiver, const std::function<bool()>& done) {
        return WaitUntil([&] {
            if (done()) return true;
            receiver.SendBurst("PVT1B", 1);
            usleep(20000);
            return false;
        });
    }
    // SIGTERM: the exit status once it ended.
    int Terminate() {
        program->Signal(SIGTERM);
        return program->Wait(int(kGenerousDeadline.count()));
    }

    TempDirectory scratch;
    const ScopedVariable noDisplay{"DISPLAY", std::nullopt};
    const ScopedVariable noWayland{"WAYLAND_DISPLAY", std::nullopt};
    NotifySocket notify{scratch.PathOf("notify")};
    const ScopedVariable notifySocket{"NOTIFY_SOCKET", notify.Path()};
    const ScopedVariable watchdog{"WATCHDOG_USEC", "400000"};
    std::unique_ptr<RunningChildProcess> program;
};

