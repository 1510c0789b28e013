#include "tests/support/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "tests/support/SpawnFileActions.h"

extern char** environ;

ChildProcessResult RunChildProcess(const std::vector<std::string>& args, const std::string& outputPath,
                                   const std::string& errorPath) {
    ChildProcessResult result;
    if (args.empty()) {
        result.error = "no program given";
        return result;
    }
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    SpawnFileActions actions;
    if (!actions.RedirectOutput(outputPath) || (!errorPath.empty() && !actions.RedirectError(errorPath))) {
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
    pid_t waited = 0;
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (waited != pid) {
        result.error = "cannot wait for " + args[0] + ": " + std::strerror(errno);
        return result;
    }
    result.started = true;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
