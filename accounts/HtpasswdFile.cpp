#include "accounts/HtpasswdFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>


namespace {

constexpr size_t kLongestName = 255;

HtpasswdFile::Result Bad(std::string error) { return {std::nullopt, std::move(error)}; }

}  // namespace

std::optional<std::string> HtpasswdFile::NameRefusal(const std::string& name) {
    if (name.empty()) return "a user needs a name";
    if (name.size() > kLongestName) return "a user's name is at most 255 characters";
    for (const char c : name) {
        if (c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "a user's name has no ':' and no control characters";
    }
    if (name.front() == '#') return "a user's name does not start with '#'";
    return std::nullopt;
}

HtpasswdFile::Result HtpasswdFile::Parse(const std::string& text, const std::string& name) {
    std::vector<UserAccount> users;
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.ends_with('\r')) line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos || line.front() == '#') continue;
        const std::string where = name + ":" + std::to_string(number) + ": ";
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return Bad(where + "a line is USER:HASH");
        UserAccount user{line.substr(0, colon), line.substr(colon + 1)};
        if (const auto refusal = NameRefusal(user.name)) return Bad(where + *refusal);
        if (const auto refusal = PasswordHash::Refusal(user.passwordHash))
            return Bad(where + "user '" + user.name + "' has " + *refusal +
                       "; make it with `htpasswd -B` (bcrypt) or `mkpasswd -m sha-512`");
        if (!seen.insert(user.name).second) return Bad(where + "user '" + user.name + "' is there twice");
        users.push_back(std::move(user));
    }
    return {users, {}};
}

HtpasswdFile::Result HtpasswdFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Bad("cannot read " + path + ": " + std::strerror(errno));
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return Bad("cannot read " + path);
    return Parse(text, path);
}

std::string HtpasswdFile::Format(const std::vector<UserAccount>& users) {
    std::string text;
    for (const UserAccount& user : users) text += user.name + ":" + user.passwordHash + "\n";
    return text;
}

bool HtpasswdFile::Save(const std::string& path, const std::vector<UserAccount>& users, std::string* error) {
    const std::string temporary = path + ".new";
    // An existing file keeps whom it lets read it (a service's group, say), but never everyone.
    struct stat existing {};
    const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 0660) | 0600 : 0600;
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        *error = "cannot write " + temporary + ": " + std::strerror(errno);
        return false;
    }
    // The creation mask may have taken bits away from the mode asked for.
    if (fchmod(fd, mode) != 0) {
        *error = "cannot set who may read " + temporary + ": " + std::strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    const std::string text = Format(users);
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += size_t(n);
    }
    const int writeErrno = errno;
    const bool synced = written == text.size() && fsync(fd) == 0;
    const int syncErrno = errno;
    close(fd);
    if (!synced) {
        *error = "cannot write " + temporary + ": " +
                 std::strerror(written == text.size() ? syncErrno : writeErrno);
        unlink(temporary.c_str());
        return false;
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        *error = "cannot replace " + path + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool HtpasswdFile::SetUser(const std::string& path, const std::string& name, const std::string& password,
                           PasswordHash::Scheme scheme, std::string* error) {
    if (const auto refusal = NameRefusal(name)) {
        *error = *refusal;
        return false;
    }
    if (password.empty()) {
        *error = "a user needs a password";
        return false;
    }
    std::vector<UserAccount> users;
    if (access(path.c_str(), F_OK) == 0) {
        Result loaded = Load(path);
        if (!loaded.users) {
            *error = loaded.error;
            return false;
        }
        users = std::move(*loaded.users);
    }
    const std::optional<std::string> hash = PasswordHash::Make(password, scheme);
    if (!hash) {
        *error = "the system could not hash the password";
        return false;
    }
    bool found = false;
    for (UserAccount& user : users) {
        if (user.name != name) continue;
        user.passwordHash = *hash;
        found = true;
    }
    if (!found) users.push_back({name, *hash});
    return Save(path, users, error);
}

bool HtpasswdFile::RemoveUser(const std::string& path, const std::string& name, std::string* error) {
    Result loaded = Load(path);
    if (!loaded.users) {
        *error = loaded.error;
        return false;
    }
    std::vector<UserAccount>& users = *loaded.users;
    const auto kept = std::remove_if(users.begin(), users.end(), [&](const UserAccount& user) { return user.name == name; });
    if (kept == users.end()) {
        *error = "no user '" + name + "' in " + path;
        return false;
    }
    users.erase(kept, users.end());
    return Save(path, users, error);
}
