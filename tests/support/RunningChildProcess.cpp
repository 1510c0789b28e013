#include "tests/support/RunningChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Deadline.h"
#include "tests/support/SpawnFileActions.h"
#include "tests/support/WaitUntil.h"

extern char** environ;

namespace {

void CloseIfOpen(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

RunningChildProcess::RunningChildProcess(const std::vector<std::string>& args, const std::string& errorFile) {
    if (args.empty()) {
        error_ = "no program given";
        return;
    }
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    if (pipe2(out, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        close(in[0]);
        close(in[1]);
        return;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnFileActions actions;
    int spawned = EINVAL;
    if (actions.Duplicate(in[0], STDIN_FILENO) && actions.Duplicate(out[1], STDOUT_FILENO) &&
        (errorFile.empty() || actions.RedirectError(errorFile))) {
        spawned = posix_spawnp(&pid_, argv[0], actions.Get(), nullptr, argv.data(), environ);
    }
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
    if (spawned != 0) {
        pid_ = -1;
        error_ = "cannot run " + args[0] + ": " + std::strerror(spawned);
        CloseIfOpen(input_);
        CloseIfOpen(output_);
    }
}

RunningChildProcess::~RunningChildProcess() {
    CloseIfOpen(input_);
    CloseIfOpen(output_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

bool RunningChildProcess::ReadLine(std::string* line, int timeoutMs) {
    const Deadline deadline(timeoutMs);
    for (;;) {
        const size_t end = buffered_.find('\n');
        if (end != std::string::npos) {
            *line = buffered_.substr(0, end);
            if (!line->empty() && line->back() == '\r') line->pop_back();
            buffered_.erase(0, end + 1);
            return true;
        }
        if (output_ < 0) return false;
        pollfd ready{output_, POLLIN, 0};
        const int polled = poll(&ready, 1, deadline.RemainingMs());
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        char buffer[512];
        const ssize_t n = read(output_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            CloseIfOpen(output_);
            return false;
        }
        buffered_.append(buffer, size_t(n));
    }
}

bool RunningChildProcess::WriteInput(const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        if (input_ < 0) return false;
        const ssize_t n = write(input_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void RunningChildProcess::CloseInput() { CloseIfOpen(input_); }

bool RunningChildProcess::Signal(int signal) { return pid_ > 0 && kill(pid_, signal) == 0; }

int RunningChildProcess::Wait(int timeoutMs) {
    if (pid_ <= 0) return -1;
    int result = -2;
    // No descriptor tells of a child's end, so the wait polls.
    WaitUntil(
        [&] {
            int status = 0;
            const pid_t waited = waitpid(pid_, &status, WNOHANG);
            if (waited == pid_) {
                result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            } else if (waited < 0 && errno != EINTR) {
                result = -1;  // not ours to wait for, so not ours to kill either
            } else {
                return false;
            }
            pid_ = -1;
            return true;
        },
        std::chrono::milliseconds(timeoutMs));
    return result;
}
