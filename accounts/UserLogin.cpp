#include "accounts/UserLogin.h"

#include "accounts/PasswordHash.h"

bool UserLoginMatches(const std::vector<UserAccount>& users, const std::string& name, const std::string& password) {
    for (const UserAccount& user : users)
        if (user.name == name) return PasswordHash::Matches(password, user.passwordHash);
    if (!users.empty()) (void)PasswordHash::Matches(password, users.front().passwordHash);
    return false;
}
