#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

// posix_spawn file actions released on every way out.
class SpawnActions {
  public:
    SpawnActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }
    ~SpawnActions() {
        if (ok_) posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    bool RedirectOutput(const std::string& path) {
        const char* target = path.empty() ? "/dev/null" : path.c_str();
        return ok_ &&
               posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, target,
                                                O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0 &&
               posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO) == 0;
    }
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};

}  // namespace

ChildProcessResult RunChildProcess(const std::vector<std::string>& args, const std::string& outputPath) {
    ChildProcessResult result;
    if (args.empty()) {
        result.error = "no program given";
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnActions actions;
    if (!actions.RedirectOutput(outputPath)) {
        result.error = "cannot set up the output of " + args[0];
        return result;
    }
    const auto begin = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], actions.Get(), nullptr, argv.data(), environ);
    if (spawned != 0) {
        result.error = "cannot run " + args[0] + ": " + std::strerror(spawned);
        return result;
    }
    int status = 0;
    struct rusage usage {};
    pid_t waited = 0;
    do {
        waited = wait4(pid, &status, 0, &usage);
    } while (waited < 0 && errno == EINTR);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (waited != pid) {
        result.error = "cannot wait for " + args[0] + ": " + std::strerror(errno);
        return result;
    }
    result.started = true;
    result.maxResidentKb = usage.ru_maxrss;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
