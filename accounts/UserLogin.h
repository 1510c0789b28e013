#pragma once
// Checks a login against the users: true only for a known name whose hash the password matches.
// A name nobody has still costs a hash of the password (with the first user's salt and cost, its
// result thrown away), so the time taken does not tell which names exist. Slow on purpose (bcrypt):
// call it outside any lock others wait for.

#include <string>
#include <vector>

#include "accounts/UserAccount.h"

bool UserLoginMatches(const std::vector<UserAccount>& users, const std::string& name, const std::string& password);
