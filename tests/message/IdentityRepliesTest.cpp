// The one reading of the receiver's replies about itself that the model, the RINEX headers, the
// loaders and the profiles share.

#include <gtest/gtest.h>

#include <string>

#include "message/IdentityReplies.h"
#include "message/VersionLine.h"
#include "tests/support/CheckSuffixReaders.h"

namespace {

TEST(IdentityReplies, ProductInfoGivesTheProductAndSerialOfItsFirstWord) {
    const struct {
        std::string text;  // after "[PRODUCTINFO]"
        std::string product;
        std::string serial;
    } kCases[] = {
        {"VERIDON,12345\r\n", "VERIDON", "12345"},
        {"  VERIDON,12345 KALDERON,7\r\n", "VERIDON", "12345"},
        {"VERIDON,,12345,9\r\n", "VERIDON", "12345"},
        {",VERIDON\r\n", "VERIDON", ""},
        {"VERIDON\r\n", "VERIDON", ""},
        {"VERIDON,12345*5A\r\n", "VERIDON", "12345"},
        {"VERIDON\r\nBRASKET,1", "VERIDON", ""},
        {std::string(300, 'N') + ",1", std::string(255, 'N'), ""},
        {"\r\n", "", ""},
        {"", "", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        const ProductInfoReply reply = ReadProductInfoReply(c.text);
        EXPECT_EQ(reply.product, c.product);
        EXPECT_EQ(reply.serial, c.serial);
    }
}

TEST(IdentityReplies, PingPortIsTheIdentityUpperCasedWithoutBlanks) {
    const struct {
        const char* text;  // after "[PING]"
        const char* port;
    } kCases[] = {
        {"ETH2\r\n", "ETH2"}, {" eth 2\r\n", "ETH2"}, {"\tusb1*3C\r\n", "USB1"}, {"3", "3"}, {"\r\n", ""},
    };
    for (const auto& c : kCases) EXPECT_EQ(ReadPingPort(c.text), c.port) << c.text;
}

TEST(IdentityReplies, EachReaderTakesTheSameValuesWithACheckSuffix) {
    const auto after = [](const std::string& reply) { return reply.substr(reply.find(']') + 1); };
    ExpectSameValuesWithCheckSuffix({
        {"[PRODUCTINFO]VERIDON,12345\r\n",
         [after](const std::string& reply) {
             const ProductInfoReply product = ReadProductInfoReply(after(reply));
             return product.product + "|" + product.serial;
         }},
        {"[VERSION]NAV, 1.04.2\r\n",
         [after](const std::string& reply) {
             const std::optional<VersionLine> line = SplitVersionLine(after(reply));
             return line ? line->component + "|" + line->version : std::string();
         }},
        {"[PING]eth2\r\n", [after](const std::string& reply) { return ReadPingPort(after(reply)); }},
    });
}

TEST(IdentityReplies, OnlyPrintableAsciiIsIdentityText) {
    EXPECT_TRUE(IsPrintableIdentityText("VERIDON 7510-X,~"));
    EXPECT_TRUE(IsPrintableIdentityText(""));
    for (const char* text : {"VER\x01", "12\x80", "tab\there", "\xC3\xA9"})
        EXPECT_FALSE(IsPrintableIdentityText(text)) << text;
}

}  // namespace
