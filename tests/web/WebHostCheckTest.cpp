/*
 * Table test of WebHostAllowedOnLoopback(host header, listening address). A Host header passes if
 * its name is the listening address itself or localhost, in any letter case and with an optional
 * trailing dot, followed by an optional numeric port. An empty header also passes. Names that only
 * contain these, other loopback addresses, an IPv6 form when listening on IPv4, and malformed
 * ports or brackets are refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "web/WebHostCheck.h"

namespace {

TEST(WebHostCheckTest, LetsInOnlyTheListeningAddressAndLocalhost) {
    struct Case {
        std::string host, listen;
        bool allowed;
    };
    // An IPv6 address is matched only in its bracketed form, with or without a port after the
    // closing bracket.
    const Case cases[] = {
        {"127.0.0.1:8080", "127.0.0.1", true},
        {"127.0.0.1", "127.0.0.1", true},
        {"localhost:8080", "127.0.0.1", true},
        {"LOCALHOST:8080", "127.0.0.1", true},
        {"localhost.:8080", "127.0.0.1", true},
        {"[::1]:8080", "::1", true},
        {"[::1]", "::1", true},
        {"", "127.0.0.1", true},  // HTTP/1.0 sends none; a browser always does
        // A name another site controls, pointed at the loopback.
        {"attacker.example:8080", "127.0.0.1", false},
        {"localhost.attacker.example", "127.0.0.1", false},
        {"127.0.0.1.attacker.example", "127.0.0.1", false},
        {"127.0.0.2:8080", "127.0.0.1", false},
        {"[::1]:8080", "127.0.0.1", false},
        // Malformed forms are not read loosely.
        {"localhost:", "127.0.0.1", false},
        {"localhost:80x", "127.0.0.1", false},
        {"[::1", "::1", false},
        {"[::1]x", "::1", false},
        {"localhost:8080:1", "127.0.0.1", false},
        {":8080", "127.0.0.1", false},
    };
    // Each failure names both the header and the address it was checked against.
    for (const Case& c : cases)
        EXPECT_EQ(WebHostAllowedOnLoopback(c.host, c.listen), c.allowed) << c.host << " on " << c.listen;
}

}  // namespace
