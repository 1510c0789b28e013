/*
 * Checks, from tables of rows, how LogJumpRequest turns typed text into a GPS second of the week
 * and which notices it gives for a second compared with a log's time span. Accept refuses the text
 * while a port is open, and it also refuses text that is not a whole number below 604800. Notices
 * compares the second with a span that is given in milliseconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "playback/LogJumpRequest.h"

namespace {

// The same refusal is expected for an empty entry, for stray letters and for a minus sign.
const std::string kEnterSeconds = "Please enter the jump time in whole GPS seconds of the week.";

// A row that is accepted has an empty refusal; the test compares the second only for accepted
// rows.
struct AcceptCase {
    std::string text;
    bool portOpen;
    bool accepted;
    uint32_t second;
    std::string refusal;
};

class JumpAccept : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(JumpAccept, AcceptsOnlyASecondOfTheWeekWhileNoPortIsOpen) {
    const AcceptCase& c = GetParam();
    const LogJumpRequest::Check check = LogJumpRequest::Accept(c.text, c.portOpen);
    EXPECT_EQ(check.accepted, c.accepted);
    EXPECT_EQ(check.refusal, c.refusal);
    if (c.accepted) {
        EXPECT_EQ(check.second, c.second);
    }
}

// 4294967356 is 2^32 + 60. It must be refused with the range message, not wrapped to 60. An open
// port refuses even a valid second.
INSTANTIATE_TEST_SUITE_P(
    Table, JumpAccept,
    ::testing::Values(
        AcceptCase{"345600", false, true, 345600, ""}, AcceptCase{"0", false, true, 0, ""},
        AcceptCase{"60", false, true, 60, ""}, AcceptCase{"604799", false, true, 604799, ""},
        AcceptCase{"604800", false, false, 0, "Jump Time must be below 604800 seconds of the week."},
        AcceptCase{"4294967356", false, false, 0, "Jump Time must be below 604800 seconds of the week."},
        AcceptCase{"", false, false, 0, kEnterSeconds}, AcceptCase{"12a", false, false, 0, kEnterSeconds},
        AcceptCase{"-5", false, false, 0, kEnterSeconds},
        AcceptCase{"345600", true, false, 0, "Please close the port before running a simulation!"}));

struct NoticeCase {
    const char* what;
    LogTimeScan::Span span;
    uint32_t second;
    std::vector<std::string> notices;
};

class JumpNotices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(JumpNotices, TellWhereTheSecondLies) {
    EXPECT_EQ(LogJumpRequest::Notices(GetParam().span, GetParam().second), GetParam().notices);
}

const std::string kBefore = "Jump Time entered is before Start Time.  Start Time will be used.";
const std::string kAfter = "Jump Time entered is after End Time.  End Time will be used.";

// Span rows read as found, start week, start ms, end week, end ms. Second 100 equals the 100'000
// ms start, so it is inside. When the span crosses a week, 60 counts as next week's second, which
// lies within 0..500. A span that reaches week 2402 is refused as too long.
INSTANTIATE_TEST_SUITE_P(
    Table, JumpNotices,
    ::testing::Values(
        NoticeCase{"inside", {true, 2400, 100'000, 2400, 200'000}, 150, {}},
        NoticeCase{"at the ends", {true, 2400, 100'000, 2400, 200'000}, 100, {}},
        NoticeCase{"before", {true, 2400, 100'000, 2400, 200'000}, 99, {kBefore}},
        NoticeCase{"after", {true, 2400, 100'000, 2400, 200'000}, 201, {kAfter}},
        // Across a week change a second below the start lies in the next week.
        NoticeCase{"next week", {true, 2400, 604'000'000, 2401, 500'000}, 60, {}},
        NoticeCase{"next week after", {true, 2400, 604'000'000, 2401, 500'000}, 700, {kAfter}},
        NoticeCase{"two weeks", {true, 2400, 604'000'000, 2402, 500'000}, 604'500, {"File is too long"}}));

}  // namespace
