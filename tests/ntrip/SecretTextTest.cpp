#include <gtest/gtest.h>

#include "ntrip/SecretText.h"

namespace {

TEST(SecretTextTest, MasksEveryEchoOfTheSecret) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"login pw1 failed for pw1", "pw1", "login *** failed for ***"},
        {"pw1pw1", "pw1", "******"},
        {"no secret here", "pw1", "no secret here"},
        {"a ** b", "*", "a ****** b"},
        {"anything", "", "anything"},
    };
    for (const auto& [text, secret, expected] : cases)
        EXPECT_EQ(WithoutSecret(text, secret), expected) << text;
}

TEST(SecretTextTest, MasksThePasswordOfEveryAddressInAMessage) {
    const std::pair<const char*, const char*> cases[] = {
        {"bad --serve-tcp address: \"ntrip://user:S3cret@h:2101/M\": the port must be a number",
         "bad --serve-tcp address: \"ntrip://user:***@h:2101/M\": the port must be a number"},
        {"bad --caster 'ntrips://u:p@ss/w@h/M' ([ADDR:]PORT/MOUNT)",
         "bad --caster 'ntrips://u:***@h/M' ([ADDR:]PORT/MOUNT)"},
        {"two: ntrip://a:1@h/M and http://b:2@h/", "two: ntrip://a:***@h/M and http://b:***@h/"},
        {"user alone ntrip://ann@h/M, no colon", "user alone ntrip://ann@h/M, no colon"},
        {"empty password ntrip://ann:@h/M", "empty password ntrip://ann:@h/M"},
        {"host and port only ntrip://h:2101/M", "host and port only ntrip://h:2101/M"},
        {"at the end ntrip://u:S3cret@", "at the end ntrip://u:***@"},
        {"no address at all", "no address at all"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(WithoutUrlPasswords(text), expected) << text;
}

}  // namespace
