#pragma once
// A users file in Apache's htpasswd form: one "name:hash" line per user, the hash salted
// (SHA-512 crypt or bcrypt, see PasswordHash). Made by `htpasswd -B`, `mkpasswd -m sha-512` or the
// Base Station window. A line with a plain password or a weak hash refuses the whole file, so a
// user is never let in by a password anyone who reads the file could use. Blank lines and lines
// starting with '#' say nothing.

#include <optional>
#include <string>
#include <vector>

#include "accounts/PasswordHash.h"
#include "accounts/UserAccount.h"

class HtpasswdFile {
  public:
    struct Result {
        std::optional<std::vector<UserAccount>> users;  // empty: refused
        std::string error;                              // why, never a hash or a password
    };

    // name says where the text came from in an error.
    static Result Parse(const std::string& text, const std::string& name);
    static Result Load(const std::string& path);
    static std::string Format(const std::vector<UserAccount>& users);
    // Writes the users in place of the file's, through a file beside it renamed over it, so a
    // reader never sees half a file; readable by its owner and the group an existing file gave,
    // never by everyone. False with the reason in *error.
    static bool Save(const std::string& path, const std::vector<UserAccount>& users, std::string* error);
    // Gives the user (added when new) a fresh salted hash of password in the file, made when
    // missing; false with the reason in *error, the file as it was.
    static bool SetUser(const std::string& path, const std::string& name, const std::string& password,
                        PasswordHash::Scheme scheme, std::string* error);
    // Takes the user out of the file; false with the reason in *error.
    static bool RemoveUser(const std::string& path, const std::string& name, std::string* error);
    // Empty for a name a users file can hold; otherwise why not.
    static std::optional<std::string> NameRefusal(const std::string& name);
};
