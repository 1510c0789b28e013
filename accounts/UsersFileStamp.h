#pragma once
// What a users file was when last seen (device, inode, size, modification and change times), so
// its owner reads it again only when it changed; empty when it cannot be seen.

#include <string>

std::string UsersFileStamp(const std::string& path);
