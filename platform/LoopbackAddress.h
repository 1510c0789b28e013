#pragma once
// Whether a server's listening address is this machine's loopback, which no other computer can
// reach: a numeric IPv4 address in 127.0.0.0/8, IPv6 "::1" or an IPv4-mapped 127 address, or the
// name "localhost". Anything else, the wildcard addresses among them, is not.

#include <string>

bool IsLoopbackAddress(const std::string& address);
