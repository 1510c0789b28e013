#pragma once
// posix_spawn file actions, released on every way out.

#include <spawn.h>

#include <string>

class SpawnFileActions {
  public:
    SpawnFileActions();
    ~SpawnFileActions();
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    // Standard output and error to path (created or truncated), or to /dev/null when it is empty.
    bool RedirectOutput(const std::string& path);
    // Then standard error alone to path (created or truncated).
    bool RedirectError(const std::string& path);
    // The child's target descriptor becomes a copy of fd.
    bool Duplicate(int fd, int target);
    bool Close(int fd);
    const posix_spawn_file_actions_t* Get() const { return &actions_; }

  private:
    posix_spawn_file_actions_t actions_{};
    bool ok_ = false;
};
