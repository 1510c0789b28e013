#include "accounts/UsersFileWatch.h"

#include "accounts/HtpasswdFile.h"
#include "accounts/UsersFileStamp.h"

bool UsersFileWatch::Open(const std::string& path, std::string* error) {
    path_ = path;
    // Seen before it is read: a change while it is read is read again.
    const std::string stamp = UsersFileStamp(path);
    const HtpasswdFile::Result loaded = HtpasswdFile::Load(path);
    if (!loaded.users) {
        *error = loaded.error;
        return false;
    }
    std::lock_guard lock(mutex_);
    users_ = std::make_shared<const Users>(Users{*loaded.users, 0});
    stamp_ = stamp;
    refusedStamp_.clear();
    error_.clear();
    return true;
}

std::shared_ptr<const UsersFileWatch::Users> UsersFileWatch::Current() {
    const std::string stamp = UsersFileStamp(path_);
    {
        std::lock_guard lock(mutex_);
        if (stamp == stamp_ || (!error_.empty() && stamp == refusedStamp_)) return users_;
    }
    std::unique_lock reading(readMutex_, std::try_to_lock);
    if (!reading.owns_lock()) {
        std::lock_guard lock(mutex_);
        return users_;
    }
    const HtpasswdFile::Result loaded = HtpasswdFile::Load(path_);
    std::lock_guard lock(mutex_);
    if (!loaded.users) {
        refusedStamp_ = stamp;
        error_ = loaded.error;
        return users_;
    }
    users_ = std::make_shared<const Users>(Users{*loaded.users, users_->generation + 1});
    stamp_ = stamp;
    error_.clear();
    return users_;
}

std::string UsersFileWatch::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}
