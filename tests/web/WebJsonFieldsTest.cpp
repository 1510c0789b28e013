/*
 * Checks WebJsonFields::Parse, a strict reader of one flat JSON object. Text(name) gives back
 * string members decoded to UTF-8. Numbers, true, false and null are accepted as members, but Text
 * returns nothing for them. On any refusal Parse returns nothing and fills the error text, which
 * must never quote the body. Any strict prefix of a valid body is refused as well.
 */
#include <gtest/gtest.h>

#include "web/WebJsonFields.h"

namespace {

TEST(WebJsonFieldsTest, ReadsAFlatObjectsStringsWithEveryEscape) {
    std::string error;
    const auto fields = WebJsonFields::Parse(
        " {\"name\" : \"a\\\"b\\\\c\\/d\\b\\f\\n\\r\\t\", \"preset\":\"igs30\",\r\n\"n\":-12.5e+3, \"t\":true,"
        "\"f\":false, \"z\":null, \"u\":\"\\u00e9\\u20AC\\ud83d\\udd11\\u0041\", \"raw\":\"\xC3\xA9\xE2\x82\xAC\"}\n",
        &error);
    ASSERT_TRUE(fields) << error;
    ASSERT_TRUE(fields->Text("name"));
    EXPECT_EQ(*fields->Text("name"), "a\"b\\c/d\b\f\n\r\t");
    EXPECT_EQ(*fields->Text("preset"), "igs30");
    EXPECT_EQ(*fields->Text("u"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x94\x91" "A");
    EXPECT_EQ(*fields->Text("raw"), "\xC3\xA9\xE2\x82\xAC");
    // Members that are no string, or absent, give no text.
    for (const char* name : {"n", "t", "f", "z", "missing", "Name"}) EXPECT_FALSE(fields->Text(name)) << name;
    // An empty object is valid.
    ASSERT_TRUE(WebJsonFields::Parse("{}", &error)) << error;
}

TEST(WebJsonFieldsTest, RefusesAnythingButOneFlatObjectOfWellFormedJson) {
    // Refused are: non-objects, trailing commas or text, nested objects and arrays, duplicate
    // keys, and numbers outside JSON's grammar. So are mis-cased or partial literals, raw control
    // characters in strings, unknown or short escapes, lone or unpaired surrogates, and malformed
    // UTF-8.
    const char* bodies[] = {
        "",
        "[]",
        "\"text\"",
        "{",
        "{\"a\":}",
        "{\"a\":\"b\",}",
        "{\"a\" \"b\"}",
        "{a:\"b\"}",
        "{'a':'b'}",
        "{\"a\":\"b\"} {}",
        "{\"a\":\"b\"}x",
        "{\"a\":{\"b\":1}}",
        "{\"a\":[1]}",
        "{\"a\":\"b\",\"a\":\"c\"}",
        "{\"a\":01}",
        "{\"a\":1.}",
        "{\"a\":.5}",
        "{\"a\":1e}",
        "{\"a\":+1}",
        "{\"a\":-}",
        "{\"a\":tru}",
        "{\"a\":True}",
        "{\"a\":NaN}",
        "{\"a\":\"line\nbreak\"}",
        "{\"a\":\"\\x41\"}",
        "{\"a\":\"\\u00g1\"}",
        "{\"a\":\"\\u12\"}",
        "{\"a\":\"\\ud83d\"}",          // a high surrogate alone
        "{\"a\":\"\\udd11\"}",          // a low surrogate alone
        "{\"a\":\"\\ud83d\\u0041\"}",   // a high surrogate with no low one after it
        "{\"a\":\"\xC3\"}",             // UTF-8 cut short
        "{\"a\":\"\xC0\xAF\"}",         // an overlong form
        "{\"a\":\"\xED\xA0\x80\"}",     // a surrogate in UTF-8
        "{\"a\":\"\xF4\x90\x80\x80\"}", // past U+10FFFF
        "{\"a\":\"\xFF\"}",
        "{\"a\":\"unterminated}",
    };
    for (const char* body : bodies) {
        std::string error;
        EXPECT_FALSE(WebJsonFields::Parse(body, &error)) << body;
        // Every refusal must come with a reason.
        EXPECT_FALSE(error.empty()) << body;
    }
}

TEST(WebJsonFieldsTest, NoBodyCutShortIsTaken) {
    const std::string body = R"({"user":"g\u00e9od\ud83d\udd11","password":"a\"b","n":-1.5e3,"t":true,"z":null})";
    std::string error;
    ASSERT_TRUE(WebJsonFields::Parse(body, &error)) << error;
    // Every prefix from empty up to one byte short fails. For example, cutting after "-1.5" leaves
    // the object unclosed.
    for (size_t length = 0; length < body.size(); ++length)
        EXPECT_FALSE(WebJsonFields::Parse(body.substr(0, length), &error)) << body.substr(0, length);
}

TEST(WebJsonFieldsTest, AReasonNeverQuotesTheBody) {
    for (const char* body : {"{\"password\":\"Pw-Secret-1\" trailing", "{\"password\":\"Pw-Secret-1\",\"password\":\"x\"}",
                             "Pw-Secret-1", "{\"password\":[\"Pw-Secret-1\"]}"}) {
        std::string error;
        EXPECT_FALSE(WebJsonFields::Parse(body, &error)) << body;
        // Each body carries the same password text, and no error may contain any of it.
        EXPECT_EQ(error.find("Pw-Secret"), std::string::npos) << error;
    }
}

}  // namespace
