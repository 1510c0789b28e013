/*
 * Keeps the last kLines lines and drops the oldest first. The password is stripped before the lock
 * is taken, and the stripped line is the one returned.
 */
#include "webapi/WebServiceLog.h"

#include <mutex>
#include <string>
#include <vector>

#include "ntrip/SecretText.h"

std::string WebServiceLog::Add(const std::string& line) {
    std::string kept = WithoutUrlPasswords(line);
    std::lock_guard lock(mutex_);
    if (lines_.size() == kLines) lines_.pop_front();
    lines_.push_back(kept);
    return kept;
}

std::vector<std::string> WebServiceLog::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}
