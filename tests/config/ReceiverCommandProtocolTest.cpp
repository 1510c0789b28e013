// Command lines, reply normalisation, acknowledgements, output requests and ping replies.

#include <gtest/gtest.h>

#include <string>

#include "receiversetup/CommandAck.h"
#include "receiversetup/OutputRequest.h"
#include "profiles/PingReply.h"
#include "receiversetup/ZephCommandLine.h"
#include "receiversetup/ZephReplyLine.h"
#include "message/TextHelpers.h"

// A line is the keyword in brackets, then the arguments, then CRLF. An empty, lowercase, blank or
// bracketed keyword, or arguments with CR or LF, give an empty string, so one call cannot carry
// two commands. Quotes and a leading comma pass as given.
TEST(ZephCommandLineTest, BuildsBracketedLinesAndRefusesWhatWouldBreakThem) {
    struct Case {
        const char* keyword;
        const char* arguments;
        const char* line;
    } cases[] = {
        {"PING", "", "[PING]\r\n"},
        {"PROFILE_BEGIN", "", "[PROFILE_BEGIN]\r\n"},
        {"PRDGPSMODE", "WAASEGNOS,ON", "[PRDGPSMODE]WAASEGNOS,ON\r\n"},
        {"USEPROFILE", "\"NONE\"", "[USEPROFILE]\"NONE\"\r\n"},
        {"PORT", ",19200", "[PORT],19200\r\n"},
        {"ping", "", ""},              // lower case
        {"", "", ""},                  // no keyword
        {"PI NG", "", ""},             // blank
        {"OUT]PUT", "", ""},           // bracket
        {"PING", "A\r\n[RESET]", ""},  // a second command smuggled in
        {"PING", "A\n", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZephCommandLine(c.keyword, c.arguments), c.line) << c.keyword << " / " << c.arguments;
    }
}

// Blanks and tabs are removed and letters upper-cased, while a trailing CRLF is kept and none is
// added.
TEST(ZephReplyLineTest, NormalisationRemovesBlanksAndUpperCasesKeepingTheLineEnd) {
    EXPECT_EQ(NormalizeReplyText("[OK] alm1b\r\n"), "[OK]ALM1B\r\n");
    EXPECT_EQ(NormalizeReplyText("[ok]\t Alm 1b"), "[OK]ALM1B");
    EXPECT_EQ(NormalizeReplyText(""), "");
}

// BeginsWith needs the normalised line to start with the expected text, while Contains finds it
// anywhere. A line holding only "[OK]ALM" satisfies neither for "[OK]ALM1B".
TEST(ZephReplyLineTest, BeginsWithAndContainsCompareTheNormalisedText) {
    struct Case {
        const char* line;
        const char* expected;
        bool begins;
        bool contains;
    } cases[] = {
        {"[OK]ALM1B\r\n", "[OK]ALM1B", true, true},        {"[OK] alm1b\r\n", "[OK]ALM1B", true, true},
        {"[ok]alm1b\r\n", "[OK]ALM1B", true, true},        {"[??]ALM1B\r\n", "[OK]ALM1B", false, false},
        {"noise [OK]ALM1B\r\n", "[OK]ALM1B", false, true}, {"[OK]ALM\r\n", "[OK]ALM1B", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReplyBeginsWith(c.line, c.expected), c.begins) << c.line;
        EXPECT_EQ(ReplyContains(c.line, c.expected), c.contains) << c.line;
    }
}

// A different keyword gives empty text, and the rest of the line is normalised with its CRLF kept.
TEST(ZephReplyLineTest, TextAfterKeywordIsNormalisedAndKeepsTheLineEnd) {
    EXPECT_EQ(ReplyTextAfterKeyword("[PING]ETH2\r\n", "[PING]"), "ETH2\r\n");
    EXPECT_EQ(ReplyTextAfterKeyword("[PING] eth 2\r\n", "[PING]"), "ETH2\r\n");
    EXPECT_EQ(ReplyTextAfterKeyword("[PIOPING]1\r\n", "[PING]"), "");
}

// Everything from the first "*" up to the line end is dropped, while the CRLF is kept, so "A*3C,B"
// gives "A". A line with no "*" keeps all its fields.
TEST(ZephReplyLineTest, TextAfterKeywordHasNoCheckSuffixAndKeepsTheLineEnd) {
    EXPECT_EQ(ReplyTextAfterKeyword("[PING]ETH2*3C\r\n", "[PING]"), "ETH2\r\n");
    EXPECT_EQ(ReplyTextAfterKeyword("[QJVQUICKSTART]2,45.1*9518\r\n", "[QJVQUICKSTART]"), "2,45.1\r\n");
    EXPECT_EQ(ReplyTextAfterKeyword("[PING]*3C\r\n", "[PING]"), "\r\n");
    EXPECT_EQ(ReplyTextAfterKeyword("[NAME]A*3C,B\r\n", "[NAME]"), "A\r\n");
    EXPECT_EQ(ReplyTextAfterKeyword("[NAME]A,B", "[NAME]"), "A,B");
}

// The packet name must match byte for byte, so "[ok]" fails. The keyword must be the whole word
// after the name, ended by a comma, a check suffix or the line end, so "ALM1BX" is not "ALM1B" but
// "ETHVCOM,ON*12" is "ETHVCOM".
TEST(CommandAckTest, NameMustMatchExactlyAndTextAfterNormalisation) {
    struct Case {
        const char* name;
        const char* line;
        CommandAck ack;
        const char* keyword;
        bool matches;
    } cases[] = {
        {"[OK]", "[OK]ALM1B\r\n", ACK_OK, "ALM1B", true},
        {"[OK]", "[OK] alm1b\r\n", ACK_OK, "ALM1B", true},
        {"[OK]", "[OK]ETHVCOM\r\n", ACK_OK, "ETHVCOM", true},
        {"[OK]", "[OK]ETHVCOM,ON*12\r\n", ACK_OK, "ETHVCOM", true},
        {"[??]", "[??]USEPROFILE\r\n", ACK_REJECTED, "USEPROFILE", true},
        {"[??]", "[??]USEPROFILE\r\n", ACK_OK, "USEPROFILE", false},
        {"[OK]", "[OK]PING\r\n", ACK_OK, "ETHVCOM", false},
        {"[OK]", "[OK]ALM1BX\r\n", ACK_OK, "ALM1B", false},  // another command's keyword
        {"[ok]", "[ok]ALM1B\r\n", ACK_OK, "ALM1B", false},   // the packet name compares exactly
        {"[OK]", "[OK]\r\n", ACK_OK, "ALM1B", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsCommandAck(c.name, c.line, c.ack, c.keyword), c.matches) << c.name << " " << c.line;
    }
}

TEST(OutputRequestTest, WritesEachTriggerAndRefusesBrokenRequests) {
    struct Case {
        const char* name;
        OutputTrigger trigger;
        const char* period;
        const char* line;
    } cases[] = {
        {"BATSTAT", TRIGGER_ONCE, "", "[OUTPUT]BATSTAT,ONCE\r\n"},
        {"OK", TRIGGER_ONCHANGE, "", "[OUTPUT]OK,ONCHANGE\r\n"},
        {"??", TRIGGER_ONCHANGE, "", "[OUTPUT]??,ONCHANGE\r\n"},
        {"PVT1B", TRIGGER_ONTIME, ".5", "[OUTPUT]PVT1B,ONTIME,.5\r\n"},
        {"PVT1B", TRIGGER_ONTIME, "1", "[OUTPUT]PVT1B,ONTIME,1\r\n"},
        {"PVT1B", TRIGGER_OFF, "", "[OUTPUT]PVT1B,OFF\r\n"},
        {"PVT1B", TRIGGER_ONCE, "5", "[OUTPUT]PVT1B,ONCE\r\n"},  // a period only for ONTIME
        {"PVT1B", TRIGGER_ONTIME, "", ""},
        {"", TRIGGER_ONCE, "", ""},
        {"PVT1B,X", TRIGGER_ONCE, "", ""},
        {"PVT1B\r\n[RESET]", TRIGGER_ONCE, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputRequest(c.name, c.trigger, c.period), c.line) << c.name << " " << c.period;
    }
}

// The identity is the normalised text after the keyword. 1 and 6 are serial and 7 is unknown, "BT"
// and "BT1" are Bluetooth, "USB2" is USB, and "ETH4" is network while "ETH5" is unknown. An empty
// reply, or one under another keyword, gives "" and unknown.
TEST(PingReplyTest, IdentityAndItsPortKind) {
    struct Case {
        const char* line;
        const char* keyword;
        const char* identity;
        ReceiverPortKind kind;
    } cases[] = {
        {"[PING]1\r\n", "[PING]", "1", ReceiverPortKind::kSerial},
        {"[PING]6\r\n", "[PING]", "6", ReceiverPortKind::kSerial},
        {"[PING]7\r\n", "[PING]", "7", ReceiverPortKind::kUnknown},
        {"[PING]bt\r\n", "[PING]", "BT", ReceiverPortKind::kBluetooth},
        {"[PIOPING]BT1\r\n", "[PIOPING]", "BT1", ReceiverPortKind::kBluetooth},
        {"[PING]USB2\r\n", "[PING]", "USB2", ReceiverPortKind::kUsb},
        {"[PING] ETH 4\r\n", "[PING]", "ETH4", ReceiverPortKind::kNetwork},
        {"[PING]ETH5\r\n", "[PING]", "ETH5", ReceiverPortKind::kUnknown},
        {"[PING]\r\n", "[PING]", "", ReceiverPortKind::kUnknown},
        {"[PIOPING]BT\r\n", "[PING]", "", ReceiverPortKind::kUnknown},
    };
    for (const Case& c : cases) {
        const std::string identity = PingReplyIdentity(c.line, c.keyword);
        EXPECT_EQ(identity, c.identity) << c.line;
        EXPECT_EQ(ClassifyPortIdentity(identity), c.kind) << c.line;
    }
}
