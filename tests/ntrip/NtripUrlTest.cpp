#include <gtest/gtest.h>

#include "ntrip/NtripUrl.h"

namespace {

struct GoodCase {
    const char* text;
    const char* host;
    int port;
    bool tls;
    const char* user;
    const char* password;
    const char* mountpoint;
};

TEST(NtripUrlTest, ParsesGoodAddresses) {
    const GoodCase cases[] = {
        {"ntrip://caster.example.org/MOUNT1", "caster.example.org", 2101, false, "", "", "MOUNT1"},
        {"ntrip://caster.example.org:2102/RTCM3_EU", "caster.example.org", 2102, false, "", "", "RTCM3_EU"},
        {"ntrips://caster.example.org/M", "caster.example.org", 443, true, "", "", "M"},
        {"ntrips://caster.example.org:2102/M", "caster.example.org", 2102, true, "", "", "M"},
        {"ntrip://caster.example.org:443/M", "caster.example.org", 443, true, "", "", "M"},
        {"NTRIP://h/M", "h", 2101, false, "", "", "M"},
        {"ntrip://ann@h/M", "h", 2101, false, "ann", "", "M"},
        {"ntrip://ann:secret@h:2101/M", "h", 2101, false, "ann", "secret", "M"},
        {"ntrip://ann%40work:p%3Aw%25d@h/M", "h", 2101, false, "ann@work", "p:w%d", "M"},
        {"ntrip://ann:p@ss/word@h/M", "h", 2101, false, "ann", "p@ss/word", "M"},
        {"ntrip://[::1]/M", "::1", 2101, false, "", "", "M"},
        {"ntrip://u:p@[2001:db8::2]:2110/M.x-y_z", "2001:db8::2", 2110, false, "u", "p", "M.x-y_z"},
        {"ntrip://127.0.0.1:65535/M", "127.0.0.1", 65535, false, "", "", "M"},
    };
    for (const GoodCase& c : cases) {
        std::string error = "stale";
        const auto url = NtripUrl::Parse(c.text, error);
        ASSERT_TRUE(url) << c.text << ": " << error;
        EXPECT_EQ(error, "") << c.text;
        EXPECT_EQ(url->caster.host, c.host) << c.text;
        EXPECT_EQ(url->caster.port, c.port) << c.text;
        EXPECT_EQ(url->caster.tls, c.tls) << c.text;
        EXPECT_EQ(url->caster.user, c.user) << c.text;
        EXPECT_EQ(url->caster.password, c.password) << c.text;
        EXPECT_EQ(url->mountpoint, c.mountpoint) << c.text;
    }
}

TEST(NtripUrlTest, RefusesBadAddressesWithTheirReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/M", "the address must start with ntrip:// or ntrips://"},
        {"h:2101/M", "the address must start with ntrip:// or ntrips://"},
        {"ntrip:///M", "the address has no host"},
        {"ntrip://u:secretpw@:2101/M", "the address has no host"},
        {"ntrip://h:/M", "the port must be a number from 1 to 65535"},
        {"ntrip://h:0/M", "the port must be a number from 1 to 65535"},
        {"ntrip://h:65536/M", "the port must be a number from 1 to 65535"},
        {"ntrip://h:21x1/M", "the port must be a number from 1 to 65535"},
        {"ntrip://h:-5/M", "the port must be a number from 1 to 65535"},
        {"ntrip://h", "the address names no mountpoint (.../MOUNT)"},
        {"ntrip://h:2101/", "the address names no mountpoint (.../MOUNT)"},
        {"ntrip://h/M N", "the mountpoint may hold only letters, digits, '-', '_' and '.'"},
        {"ntrip://h/M\r\nX: y", "the mountpoint may hold only letters, digits, '-', '_' and '.'"},
        {"ntrip://[::1/M", "the IPv6 address has no closing ]"},
        {"ntrip://[::1]x/M", "unexpected text after the IPv6 address"},
        {"ntrip://bad host/M", "the host name has characters a host name cannot have"},
        {"ntrip://u:p%4@h/M", "the user or password has a bad %-escape"},
        {"ntrip://u:p%zz@h/M", "the user or password has a bad %-escape"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        EXPECT_FALSE(NtripUrl::Parse(text, error)) << text;
        EXPECT_EQ(error, reason) << text;
        EXPECT_EQ(error.find("secretpw"), std::string::npos);
    }
}

TEST(NtripUrlTest, TakesThePasswordOutOfAnAddressItCannotRead) {
    struct Case {
        const char* text;
        const char* rest;
        const char* password;
    };
    const Case cases[] = {
        {"ntrip://bob:pa55@caster.example.org:99999/VRS", "ntrip://bob@caster.example.org:99999/VRS", "pa55"},
        {"ntrips://bob:p@ss:w/rd@caster.example.org", "ntrips://bob@caster.example.org", "p@ss:w/rd"},
        {"ntrip://:s%41lt@host/", "ntrip://@host/", "sAlt"},
        {"ntrip://bob:50%@host bad/M", "ntrip://bob@host bad/M", "50%"},
        {"ntrip://bob@host/M", "ntrip://bob@host/M", ""},
        {"ntrip://bob:@host/M", "ntrip://bob:@host/M", ""},
        {"user:secret@host", "user:secret@host", ""},
        {"ntrip://host/M@x:y", "ntrip://host/M@x:y", ""},
    };
    for (const Case& c : cases) {
        std::string password = "before";
        EXPECT_EQ(NtripUrl::WithoutPassword(c.text, password), c.rest) << c.text;
        EXPECT_EQ(password, c.password) << c.text;
    }
}

}  // namespace
