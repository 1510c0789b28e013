#pragma once
// One user who may log in: the name and the salted hash of the password, never the password.

#include <string>

struct UserAccount {
    std::string name;
    std::string passwordHash;  // crypt(3) form: "$6$salt$..." or "$2y$10$..."

    bool operator==(const UserAccount&) const = default;
};
