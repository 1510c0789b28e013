#pragma once
// A users file kept read: read at Open, read again when its stamp changes. A read that fails (the
// file half edited, gone for a moment, holding a plain password) keeps the users read last and
// says why in Error(); that file is not read again until it changes once more. Reading checks
// every hash (slow for bcrypt), so it happens outside the lock Current() takes: while one thread
// reads, the others get the users read last. Thread-safe after Open.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "accounts/UserAccount.h"

class UsersFileWatch {
  public:
    struct Users {
        std::vector<UserAccount> accounts;
        uint64_t generation = 0;  // counts the reads taken, so a holder sees a change
    };

    // Before any other call; false with the reason (never a hash) in *error.
    bool Open(const std::string& path, std::string* error);
    std::shared_ptr<const Users> Current();
    // Why the file's last change was not taken; empty when it was.
    std::string Error() const;

  private:
    std::string path_;
    std::mutex readMutex_;  // one read at a time
    mutable std::mutex mutex_;
    std::shared_ptr<const Users> users_;  // under mutex_
    std::string stamp_;                   // under mutex_: of the file users_ came from
    std::string refusedStamp_;            // under mutex_: of the file last refused
    std::string error_;                   // under mutex_
};
