#include "tests/support/SpawnFileActions.h"

#include <fcntl.h>
#include <unistd.h>

SpawnFileActions::SpawnFileActions() { ok_ = posix_spawn_file_actions_init(&actions_) == 0; }

SpawnFileActions::~SpawnFileActions() {
    if (ok_) posix_spawn_file_actions_destroy(&actions_);
}

bool SpawnFileActions::RedirectOutput(const std::string& path) {
    const char* target = path.empty() ? "/dev/null" : path.c_str();
    return ok_ &&
           posix_spawn_file_actions_addopen(&actions_, STDOUT_FILENO, target, O_WRONLY | O_CREAT | O_TRUNC,
                                            0644) == 0 &&
           posix_spawn_file_actions_adddup2(&actions_, STDOUT_FILENO, STDERR_FILENO) == 0;
}

bool SpawnFileActions::RedirectError(const std::string& path) {
    return ok_ && posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, path.c_str(),
                                                   O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
}

bool SpawnFileActions::Duplicate(int fd, int target) {
    return ok_ && posix_spawn_file_actions_adddup2(&actions_, fd, target) == 0;
}

bool SpawnFileActions::Close(int fd) { return ok_ && posix_spawn_file_actions_addclose(&actions_, fd) == 0; }
