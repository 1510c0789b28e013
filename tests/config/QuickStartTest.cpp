// Quick start: the position reply, the start command, status codes, and the session on a fake
// link, timer and clock, with its replies taken by the receiver model: progress, polling, the idle
// time-out, the cycle limit and the run's end.

#include <gtest/gtest.h>

#include <cmath>

#include "receiversetup/QuickStartPosition.h"
#include "receiversetup/QuickStartSession.h"
#include "receiversetup/QuickStartStatus.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/FakeRepeatingTimer.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"

namespace {

// SplitDegrees keeps the sign on the degrees alone, so -33.5 splits into -33 degrees and 30
// positive minutes, since 0.5 degree is 30 minutes and leaves 0 seconds. The command writes each
// angle as degrees, minutes and "%f" seconds, then the height in "%f" form, then the datum, then
// CRLF. An empty datum still leaves its comma, and a -0.0 longitude prints as a plain 0.
TEST(QuickStartPositionTest, SplitsAndFormatsTheStartCommand) {
    const SplitAngle south = SplitDegrees(-33.5);
    EXPECT_EQ(south.degrees, -33);
    EXPECT_EQ(south.minutes, 30);
    EXPECT_DOUBLE_EQ(south.seconds, 0);
    const SplitAngle north = SplitDegrees(33.5);
    EXPECT_EQ(north.degrees, 33);
    EXPECT_EQ(north.minutes, 30);
    EXPECT_EQ(QuickStartCommand({-33.5, 151.25, 42.5}, "ITRF"),
              "[QJVQUICKSTART]START,-33,30,0.000000,151,15,0.000000,42.500000,ITRF\r\n");
    EXPECT_EQ(QuickStartCommand({10.0, -0.0, 0}, ""),
              "[QJVQUICKSTART]START,10,0,0.000000,0,0,0.000000,0.000000,\r\n");
    // Seconds that "%f" would round to 60.000000 carry into the minutes, and on into the degrees.
    const QuickStartPosition nearWholeMinutes{46 + 56 / 60.0 + 59.9999997 / 3600,
                                              -(7 + 59 / 60.0 + 59.9999999 / 3600), 0};
    // The latitude's 59.9999997 seconds would print as 60.000000, so 46°56' becomes
    // 46,57,0.000000. The longitude carries twice, from -7°59'59.9999999" through -7°60' to
    // -8,0,0.000000.
    EXPECT_EQ(QuickStartCommand(nearWholeMinutes, ""),
              "[QJVQUICKSTART]START,46,57,0.000000,-8,0,0.000000,0.000000,\r\n");
}

// Each value here is expected to split with zero minutes and zero seconds. Anything past ±180,
// including ±1e300 and the infinities, comes out as ±180 whole degrees, and NaN comes out as 0.
TEST(QuickStartPositionTest, SplitsOnlyAnglesThatFitTheCasts) {
    const struct {
        double value;
        int degrees;
    } cases[] = {
        {180.0, 180},    {-180.0, -180},    {1e300, 180}, {-1e300, -180},
        {HUGE_VAL, 180}, {-HUGE_VAL, -180}, {NAN, 0},
    };
    for (const auto& c : cases) {
        const SplitAngle angle = SplitDegrees(c.value);
        // Streaming the value into the message names the case that failed.
        EXPECT_EQ(angle.degrees, c.degrees) << c.value;
        EXPECT_EQ(angle.minutes, 0) << c.value;
        EXPECT_EQ(angle.seconds, 0.0) << c.value;
    }
}

// The reply gives latitude degrees, minutes and seconds, then the same for longitude, then the
// height. The degrees' sign applies to the whole angle, so -33,30,36 gives -(33 + 30/60 + 36/3600)
// = -33.51. A "-0" degree field still makes the angle negative (-0.5), blanks after the commas are
// allowed, and any fields after the seventh are ignored.
TEST(QuickStartPositionTest, ReadsTheSetPositionReply) {
    struct Case {
        const char* text;
        bool ok;
        double latitude, longitude, height;
    } cases[] = {
        {"[SETPOSITION]33,30,0,151,15,0,42.5\r\n", true, 33.5, 151.25, 42.5},
        {"[SETPOSITION] 33, 30, 0, 151, 15, 0, 42.5\r\n", true, 33.5, 151.25, 42.5},
        {"[SETPOSITION]-33,30,36,-151,15,0,-2\r\n", true, -33.51, -151.25, -2},
        {"[SETPOSITION]-0,30,0,0,30,0,1,9,9\r\n", true, -0.5, 0.5, 1},
        {"[SETPOSITION]1,2,3\r\n", false, 0, 0, 0},
        {"[PVT]1,2,3,4,5,6,7\r\n", false, 0, 0, 0},
        // Degrees and minutes read as integers, seconds and height as decimal numbers.
        {"[SETPOSITION]12abc,30x,0.5e1,abc,,,7m\r\n", true, 12.5 + 5 / 3600.0, 0, 7},
        {"[SETPOSITION]1e300,0,0,0,0,0,0\r\n", true, 1, 0, 0},
        {"[SETPOSITION]90,0,0,-180,0,0,100000\r\n", true, 90, -180, 100000},
        {"[SETPOSITION]-90,0,0,180,0,0,-100000\r\n", true, -90, 180, -100000},
        // A number that is not finite or does not fit refuses the whole reply.
        {"[SETPOSITION]33,30,NAN,151,15,0,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,nan,151,15,0,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,0,151,15,INF,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,0,151,15,-inf,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,1e300,151,15,0,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,0,151,15,0,NAN\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,0,151,15,0,1e300\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,0,151,15,0,100000.001\r\n", false, 0, 0, 0},
        {"[SETPOSITION]99999999999,0,0,151,15,0,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,0,0,-2147483649,0,0,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,99999999999,0,151,15,0,42.5\r\n", false, 0, 0, 0},
        // Beyond the poles or the date line by a second of arc.
        {"[SETPOSITION]90,0,1,151,15,0,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]-90,0,1,151,15,0,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,0,180,0,1,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]33,30,0,-179,60,1,42.5\r\n", false, 0, 0, 0},
        {"[SETPOSITION]0,6000,0,151,15,0,42.5\r\n", false, 0, 0, 0},
    };
    // Integer fields stop at their first non-digit, so "1e300" degrees read as 1 and "abc" as 0,
    // while "0.5e1" seconds read as 5. Latitude may reach exactly ±90 and longitude exactly ±180,
    // and the height stays within ±100000. "0,6000,0" is 100 degrees and "-179,60,1" is -180°0'1",
    // so both are refused, as are integers that do not fit an int.
    for (const Case& c : cases) {
        const auto position = ParseSetPositionReply(c.text);
        // ASSERT stops the test on a wrong accept or refuse, so the dereferences below never reach
        // an empty optional.
        ASSERT_EQ(position.has_value(), c.ok) << c.text;
        if (!c.ok) continue;
        // The 1e-9 degree tolerance absorbs rounding in the minutes/60 and seconds/3600 sums.
        EXPECT_NEAR(position->latitude, c.latitude, 1e-9) << c.text;
        EXPECT_NEAR(position->longitude, c.longitude, 1e-9) << c.text;
        EXPECT_NEAR(position->height, c.height, 1e-9) << c.text;
    }
}

// Each expected list holds one more entry than the reply has comma-separated fields: an empty
// entry at the end. Letters are dropped from the fields here, so "x7" becomes "7" and "A" becomes
// empty.
TEST(QuickStartStatusTest, FieldListAndCodes) {
    EXPECT_EQ(QuickStartStatusFields("[QJVQUICKSTART]2,20,5,0,0,0\r\n"),
              (std::vector<std::string>{"2", "20", "5", "0", "0", "0", ""}));
    EXPECT_EQ(QuickStartStatusFields("[QJVQUICKSTART]2,x7,A\r\n"),
              (std::vector<std::string>{"2", "7", "", ""}));
    struct Case {
        int code;
        const char* text;
        bool closes;
    } cases[] = {
        {0, "Idling...", false},
        {1, "Waiting for sufficient measurements...", false},
        {2, "Quick start in progress...", false},
        {3, "Quick start completed!", true},
        {4, "Quick start failed due to nav proximity!", true},
        {9, "Unknown status 9", true},
    };
    // Codes 0 to 2 leave Close disabled, while 3, 4 and an unlisted code such as 9 enable it. An
    // unlisted code's text carries its number.
    for (const Case& c : cases) {
        const QuickStartCode meaning = DescribeQuickStartCode(c.code, std::to_string(c.code));
        EXPECT_EQ(meaning.text, c.text);
        EXPECT_EQ(meaning.enablesClose, c.closes) << c.code;
    }
}

// Records the session's last state and how many runs ended.
struct RecordingQuickStartObserver : QuickStartSessionObserver {
    // A run counts as ended only on a change from running to not running, so repeated idle states
    // add nothing to ended.
    void OnQuickStartState(const QuickStartState& state) override {
        if (last.running && !state.running) ++ended;
        last = state;
    }
    QuickStartState last;
    int ended = 0;
};

// Members are built in declaration order. The router, prompter, link and model come before
// services, which refers to them, and services, timer and clock come before the session that takes
// them.
class QuickStartSessionTest : public ::testing::Test {
  protected:
    QuickStartSessionTest() {
        // Reply sends this id with every packet, so each fed reply carries the fake link's own id.
        link.serialId = 3;
        session.AddObserver(&observer);
    }
    // The observer is destroyed before the session, so it is removed here first, leaving the
    // session holding no pointer to a destroyed object.
    ~QuickStartSessionTest() override { session.RemoveObserver(&observer); }

    // A packet of the receiver's port as the model takes it from the feed.
    void Reply(const std::string& name, const std::string& text) {
        model.Take(name, link.serialId, PACKET_ZEPH, text.data(), int(text.size()));
    }
    // Status wraps its fields as a full status reply, with the packet name in front and CRLF
    // after.
    void Status(const std::string& fields) { Reply("[QJVQUICKSTART]", "[QJVQUICKSTART]" + fields + "\r\n"); }
    // The clock moves before the timer fires, so a tick already sees the elapsed time.
    void Tick(int ms) {
        clock.Advance(std::chrono::milliseconds(ms));
        timer.Fire();
    }
    // The acknowledgement is lowercase and padded with a blank, and it is still accepted after
    // normalisation. This leaves a run that polls.
    void Started() {
        session.Start({-33.5, 151.25, 10}, "ITRF");
        Reply("[OK]", "[OK] qjvquickstart\r\n");
    }
    // LastSent needs at least one sent packet, because back() is only valid on a non-empty vector.
    const std::string& LastSent() const { return link.sent.back().bytes; }

    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    FakeReceiverLink link;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, link, link, prompter, model};
    FakeRepeatingTimer timer;
    FakeClock clock;
    QuickStartSession session{services, timer, clock};
    RecordingQuickStartObserver observer;
    // shown is a reference to the observer's last state, so it always holds the latest
    // notification.
    const QuickStartState& shown = observer.last;
};

// An acknowledgement before Start starts nothing. After Start the timer waits for the "[OK]"
// reply, then polls every 1000 ms with a bare "[QJVQUICKSTART]" request.
TEST_F(QuickStartSessionTest, StartsAndPollsAfterTheAcknowledgement) {
    // Replies before the start belong to no run.
    Reply("[OK]", "[OK]QJVQUICKSTART\r\n");
    EXPECT_FALSE(timer.IsActive());
    session.Start({-33.5, 151.25, 10}, "ITRF");
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_TRUE(LastSent().starts_with("[QJVQUICKSTART]START,-33,30,")) << LastSent();
    EXPECT_TRUE(shown.running);
    EXPECT_FALSE(timer.IsActive());
    Reply("[OK]", "[OK]QJVQUICKSTART\r\n");
    EXPECT_TRUE(timer.IsActive());
    EXPECT_EQ(timer.PeriodMs(), 1000);
    Tick(1000);
    EXPECT_EQ(LastSent(), "[QJVQUICKSTART]\r\n");
    session.Start({1, 2, 3}, "WGS84");  // one run at a time
    EXPECT_EQ(LastSent(), "[QJVQUICKSTART]\r\n");
}

TEST_F(QuickStartSessionTest, RefusedStartShowsFailureAndStopsPolling) {
    session.Start({1, 2, 3}, "WGS84");
    Reply("[??]", "[??] QJVQUICKSTART\r\n");
    EXPECT_EQ(shown.status, "Quick start failed!");
    EXPECT_FALSE(timer.IsActive());
    Reply("[??]", "[??]OUTPUT\r\n");
    EXPECT_EQ(shown.status, "Quick start failed!");
    EXPECT_TRUE(shown.running);
}

// Progress is the third field times 100 over the second, so 5 * 100 / 20 = 25.
TEST_F(QuickStartSessionTest, ProgressAndCompletion) {
    Started();
    Status("2,20,5,0,0,0");
    EXPECT_EQ(shown.status, "Quick start in progress...");
    EXPECT_EQ(shown.progress, 25);
    EXPECT_FALSE(shown.closeEnabled);
    Status("2,20");  // too few fields: ignored
    EXPECT_EQ(shown.progress, 25);
    // Code 3 shows 100%, enables Close and stops the timer, but the run is not finished until
    // Close.
    Status("3,20,20,0,0,0");
    EXPECT_EQ(shown.status, "Quick start completed!");
    EXPECT_EQ(shown.progress, 100);
    EXPECT_TRUE(shown.closeEnabled);
    EXPECT_FALSE(timer.IsActive());
    EXPECT_FALSE(session.IsFinished());

    // After Close the run stops taking replies but still counts as running. It ends after 1000 +
    // 499 + 1 = 1500 ms of ticks, and the timer then stops.
    session.Close();
    Tick(1000);
    EXPECT_TRUE(shown.running);
    Status("2,20,5,0,0,0");  // the run no longer takes replies
    EXPECT_EQ(shown.progress, 100);
    Tick(499);
    EXPECT_EQ(observer.ended, 0);
    Tick(1);
    EXPECT_EQ(observer.ended, 1);
    EXPECT_FALSE(shown.running);
    EXPECT_FALSE(timer.IsActive());
}

// Fractional fields read as their integer part, so 2.9, 20.5 and 5.7 give code 2 and 5 * 100 / 20
// = 25. INT_MAX in both fields gives 100.
TEST_F(QuickStartSessionTest, StatusNumbersBeyondAnIntLeaveTheReplyIgnored) {
    Started();
    Status("2.9,20.5,5.7,0,0,0");  // integers read up to the first other character
    EXPECT_EQ(shown.status, "Quick start in progress...");
    EXPECT_EQ(shown.progress, 25);
    Status("2,2147483647,2147483647,0,0,0");
    EXPECT_EQ(shown.progress, 100);
    Status("2,20,5,0,0,0");
    EXPECT_EQ(shown.progress, 25);
    // The last case has code 0, which would count as an idle poll. idlePolls staying 0 shows the
    // whole reply is dropped, not only the field that does not fit.
    for (const char* fields : {"99999999999,20,10,0,0,0", "2147483648,20,10,0,0,0", "2,99999999999,10,0,0,0",
                               "2,20,2147483648,0,0,0", "0,20,99999999999999999999,0,0,0"}) {
        Status(fields);
        EXPECT_EQ(shown.status, "Quick start in progress...") << fields;
        EXPECT_EQ(shown.progress, 25) << fields;
        EXPECT_EQ(shown.idlePolls, 0) << fields;
        EXPECT_FALSE(session.IsFinished()) << fields;
    }
}

// Here the third field, 21, is over the second, 20. The run aborts, finishes and shows 100%, and
// later statuses change nothing.
TEST_F(QuickStartSessionTest, CycleLimitAborts) {
    Started();
    Status("2,20,21,0,0,0");
    EXPECT_EQ(shown.status, "Cycle count exceeded its limit, QuickStart was aborted");
    EXPECT_TRUE(session.IsFinished());
    EXPECT_EQ(shown.progress, 100);
    Status("2,20,5,0,0,0");  // ignored once finished
    EXPECT_EQ(shown.status, "Cycle count exceeded its limit, QuickStart was aborted");
}

// Codes 0, 1 and 7 each count as an idle poll: every third poll sends 7, the other even polls send
// 1, and the rest send 0. Fifty idle polls leave the run going, and the 51st times it out.
TEST_F(QuickStartSessionTest, FiftyOneIdlePollsTimeOut) {
    Started();
    for (int poll = 1; poll <= 50; ++poll) {
        Tick(1000);
        Status(poll % 3 == 0 ? "7,0,0,0,0,0" : (poll % 2 == 0 ? "1,0,0,0,0,0" : "0,0,0,0,0,0"));
    }
    EXPECT_FALSE(session.IsFinished());
    EXPECT_EQ(shown.idlePolls, 50);
    Tick(1000);
    Status("0,0,0,0,0,0");
    EXPECT_EQ(shown.status, "Quick start timed out");
    EXPECT_TRUE(session.IsFinished());
}

// Forty statuses with no ticks count 40 idle polls, so the count follows status replies, not timer
// ticks. A progress status resets it to 0.
TEST_F(QuickStartSessionTest, ProgressResetsTheIdleCount) {
    Started();
    for (int i = 0; i < 40; ++i) Status("1,0,0,0,0,0");
    EXPECT_EQ(shown.idlePolls, 40);
    Status("2,10,1,0,0,0");
    EXPECT_EQ(shown.idlePolls, 0);
}

// Cancel with no run sends nothing. During a run it sends its command, finishes at once, and like
// Close ends the run after 1500 ms of ticks. Reset does the same with its own command and shows
// 100%.
TEST_F(QuickStartSessionTest, CancelAndResetSendTheirCommandsAndEndTheRun) {
    session.Cancel();  // no run: nothing
    EXPECT_TRUE(link.sent.empty());
    Started();
    session.Cancel();
    EXPECT_EQ(LastSent(), "[QJVQUICKSTART]CANCEL\r\n");
    EXPECT_TRUE(session.IsFinished());
    Tick(1000);
    Tick(500);
    EXPECT_EQ(observer.ended, 1);

    Started();
    session.Reset();
    EXPECT_EQ(LastSent(), "[QJVQUICKSTART]RESET\r\n");
    EXPECT_TRUE(session.IsFinished());
    EXPECT_EQ(shown.progress, 100);
}

// The run goes on by itself: an observer that goes (a window closed) leaves it polling.
TEST_F(QuickStartSessionTest, TheRunGoesOnWithNoOneWatching) {
    Started();
    // With no observer the session still polls and reads replies, and State() reads its state
    // directly.
    session.RemoveObserver(&observer);
    Tick(1000);
    EXPECT_EQ(LastSent(), "[QJVQUICKSTART]\r\n");
    Status("3,20,20,0,0,0");
    EXPECT_EQ(session.State().status, "Quick start completed!");
    EXPECT_FALSE(timer.IsActive());
}

}  // namespace
