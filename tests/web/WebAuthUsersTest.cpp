// The gate with a users file: logins, sessions and their cookie, CSRF tokens, expiry, logout,
// slowed logins per peer and per user, and a users file that changes or vanishes while it runs.

#include <gtest/gtest.h>

#include <barrier>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "accounts/HtpasswdFile.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDirectory.h"
#include "tests/web/WebAuthBrowser.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// Gives each test two users, rover and survey, in a temporary users file, and a gate opened on it
// with a fake clock. Time moves only when a test calls Advance.
class WebAuthUsersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetUser("rover", "s3cret pass");
        SetUser("survey", "an0ther");
        settings.usersFile = usersFile;
        // Sets 10 minutes idle and one hour at most, in milliseconds; the expiry test steps right
        // up to both limits.
        settings.sessions.idleMs = 10 * 60 * 1000;
        settings.sessions.lifetimeMs = 60 * 60 * 1000;
        std::string error;
        // The users must be written first, since Open refuses a missing file outright.
        ASSERT_TRUE(auth.Open(settings, &error)) << error;
    }

    void SetUser(const std::string& name, const std::string& password) {
        std::string error;
        ASSERT_TRUE(HtpasswdFile::SetUser(usersFile, name, password, PasswordHash::Scheme::kSha512, &error)) << error;
    }

    FakeClock clock;
    TempDirectory folder;
    const std::string usersFile = folder.PathOf("users");
    WebAuthSettings settings;
    // Members are built in declaration order: auth needs clock, and site holds a reference to
    // auth, so site is also destroyed before auth.
    WebAuth auth{clock};
    WebAuthSite site{auth};
};

TEST_F(WebAuthUsersTest, ALoginGivesASessionInACookieScriptsCannotReadAndOtherSitesNeverSend) {
    WebAuthBrowser browser(site);
    const WebReply login = browser.Login("rover", "s3cret pass");
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(JsonMember(login.body, "user"), "rover");
    // regex_match needs the whole value to match, so the CSRF token is exactly 64 lowercase hex
    // characters.
    EXPECT_TRUE(std::regex_match(browser.csrf, std::regex("[0-9a-f]{64}"))) << browser.csrf;
    const std::string cookie = HeaderOf(login, "Set-Cookie");
    // There is no Secure over plain HTTP and no Max-Age, so the cookie lasts only as long as the
    // browser keeps its session.
    EXPECT_TRUE(std::regex_match(cookie, std::regex("tessaview_session=[0-9a-f]{64}; Path=/; HttpOnly; SameSite=Strict")))
        << cookie;
    EXPECT_NE(browser.cookie, browser.csrf);
    // Neither the password nor the session's token is in the body a script can read.
    EXPECT_EQ(login.body.find("s3cret"), std::string::npos);
    EXPECT_EQ(login.body.find(browser.cookie), std::string::npos);

    const WebReply state = browser.Get("/api/v1/state");
    EXPECT_EQ(state.status, 200) << state.body;
    EXPECT_EQ(JsonMember(state.body, "user"), "rover");
    const WebReply session = browser.Get("/api/v1/session");
    // Asked again, the session route tells the same CSRF token the login gave, and open stays
    // false where a users file is set.
    EXPECT_EQ(session.body, "{\"user\":\"rover\",\"open\":false,\"csrf\":\"" + browser.csrf + "\"}");

    // Over TLS the cookie is also Secure; every login makes tokens of its own.
    WebAuthBrowser overTls(site, "192.0.2.11:50000", true);
    const WebReply secure = overTls.Login("rover", "s3cret pass");
    ASSERT_EQ(secure.status, 200) << secure.body;
    // Secure comes last, and only for a request marked overTls.
    EXPECT_TRUE(HeaderOf(secure, "Set-Cookie").ends_with("; HttpOnly; SameSite=Strict; Secure"));
    EXPECT_NE(overTls.cookie, browser.cookie);
    EXPECT_NE(overTls.csrf, browser.csrf);
}

TEST_F(WebAuthUsersTest, TheApiNeedsALiveSessionAndNoMadeUpOrEndedTokenPasses) {
    WebAuthBrowser browser(site);
    const WebReply none = browser.Get("/api/v1/state");
    EXPECT_EQ(none.status, 401);
    // A request that sent no cookie is not told to drop one.
    EXPECT_EQ(HeaderOf(none, "Set-Cookie"), "");
    WebRequest othersOnly;
    othersOnly.method = "GET";
    othersOnly.path = "/api/v1/state";
    othersOnly.headers["cookie"] = "theme=dark";
    // A cookie header holding only another cookie, with no peer set, is answered as if no cookie
    // were sent.
    const WebReply noneOfOurs = site.Serve(othersOnly);
    EXPECT_EQ(noneOfOurs.status, 401);
    EXPECT_EQ(HeaderOf(noneOfOurs, "Set-Cookie"), "");
    EXPECT_EQ(browser.Get("/api/v1/session").body, "{\"user\":null,\"open\":false,\"csrf\":null}");
    ASSERT_EQ(browser.Login("rover", "s3cret pass").status, 200);
    const std::string real = browser.cookie;
    std::string upper = real;
    // Upper-case hex is refused, so the token is matched exactly as written.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    std::string lastChanged = real;
    lastChanged.back() = lastChanged.back() == '0' ? '1' : '0';
    // Seven forgeries, each close to the real token in one way: all zeros, upper case, last
    // character changed, one character short, one too long, a path, and the CSRF token, which
    // never equals the session token.
    for (const std::string& forged : {std::string(64, '0'), upper, lastChanged, real.substr(1), real + "0",
                                      std::string("../../etc/passwd"), browser.csrf}) {
        WebAuthBrowser intruder(site, "192.0.2.99:4000");
        intruder.cookie = forged;
        EXPECT_EQ(intruder.Get("/api/v1/state").status, 401) << forged;
    }
    // The forged tries from another peer leave the real session working.
    EXPECT_EQ(browser.Get("/api/v1/state").status, 200);

    // A browser may send the name twice (cookies of two paths): the live one counts, wherever it is.
    for (const std::string& header : {"tessaview_session=" + lastChanged + "; tessaview_session=" + real,
                                      "tessaview_session=" + real + "; tessaview_session=" + lastChanged}) {
        WebRequest request;
        request.method = "GET";
        request.path = "/api/v1/state";
        request.peer = "192.0.2.10:50000";
        request.headers["cookie"] = header;
        // The live token passes whether it comes first or second, so the gate does not stop at the
        // first value of the name.
        EXPECT_EQ(site.Serve(request).status, 200) << header;
    }
}

TEST_F(WebAuthUsersTest, AChangeNeedsItsOwnSessionsCsrfToken) {
    WebAuthBrowser rover(site);
    WebAuthBrowser survey(site, "192.0.2.20:40000");
    ASSERT_EQ(rover.Login("rover", "s3cret pass").status, 200);
    ASSERT_EQ(survey.Login("survey", "an0ther").status, 200);
    std::string lastChanged = rover.csrf;
    // Swapping between 'a' and 'b' makes sure the last character really changes.
    lastChanged.back() = lastChanged.back() == 'a' ? 'b' : 'a';
    // The refused tokens are none, another session's, one with a character changed, one short of
    // 64, and the session cookie itself; each gets a 403 whose body names CSRF.
    for (const std::string& token : {std::string(), survey.csrf, lastChanged, rover.csrf.substr(0, 63), rover.cookie}) {
        const WebReply refused = rover.Post("/api/v1/base/survey", "{}", &token);
        EXPECT_EQ(refused.status, 403) << token;
        EXPECT_NE(refused.body.find("CSRF"), std::string::npos) << refused.body;
    }
    const WebReply roverChange = rover.Post("/api/v1/base/survey");
    EXPECT_EQ(roverChange.status, 200) << roverChange.body;
    EXPECT_EQ(JsonMember(roverChange.body, "user"), "rover");
    // Each session passes with its own token, and the handler sees that session's user.
    EXPECT_EQ(JsonMember(survey.Post("/api/v1/base/survey").body, "user"), "survey");
    // A token taken from one session is worth nothing in another.
    EXPECT_EQ(survey.Post("/api/v1/base/survey", "{}", &rover.csrf).status, 403);
    // Without a session a change is a login matter first.
    WebAuthBrowser stranger(site, "192.0.2.30:1");
    // The answer is 401, not 403: without a session the token is never weighed.
    EXPECT_EQ(stranger.Post("/api/v1/base/survey", "{}", &rover.csrf).status, 401);
}

TEST_F(WebAuthUsersTest, ASessionEndsAfterItsIdleTimeAndAfterItsLongestTimeHoweverBusy) {
    WebAuthBrowser browser(site);
    ASSERT_EQ(browser.Login("rover", "s3cret pass").status, 200);
    // Just under 10 minutes idle still passes, and the request starts the idle time again, so the
    // POST close to 20 minutes passes too.
    clock.Advance(minutes(10) - milliseconds(1));
    EXPECT_EQ(browser.Get("/api/v1/state").status, 200);  // and the idle time starts again
    clock.Advance(minutes(10) - milliseconds(1));
    EXPECT_EQ(browser.Post("/api/v1/base/survey").status, 200);
    // Exactly 10 minutes after the POST the session has ended: idle time reaching idleMs ends it;
    // it need not go past.
    clock.Advance(minutes(10));
    const WebReply ended = browser.Get("/api/v1/state");
    EXPECT_EQ(ended.status, 401);
    // The browser is told to forget the cookie.
    EXPECT_EQ(HeaderOf(ended, "Set-Cookie"), "tessaview_session=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
    // The cookie is still held, since Get keeps none, and the ended session stays refused for
    // changes too.
    EXPECT_EQ(browser.Post("/api/v1/base/survey").status, 401);

    ASSERT_EQ(browser.Login("rover", "s3cret pass").status, 200);
    // A request every 5 minutes keeps the session from idling out; the 11 requests reach 55
    // minutes after the login.
    for (int i = 0; i < 11; ++i) {
        clock.Advance(minutes(5));
        EXPECT_EQ(browser.Get("/api/v1/state").status, 200) << i;
    }
    clock.Advance(minutes(5) - milliseconds(1));
    EXPECT_EQ(browser.Get("/api/v1/state").status, 200);
    // At 60 minutes to the millisecond, lifetimeMs ends the session however recent its last
    // request was.
    clock.Advance(milliseconds(1));
    EXPECT_EQ(browser.Get("/api/v1/state").status, 401);
    // Both ended sessions are gone from the count, not only refused.
    EXPECT_EQ(auth.Status().sessions, 0u);
}

TEST_F(WebAuthUsersTest, LogoutEndsTheSessionOnlyWithItsCsrfToken) {
    WebAuthBrowser browser(site);
    ASSERT_EQ(browser.Login("rover", "s3cret pass").status, 200);
    const std::string wrong(64, 'a');
    // Logout is a change: with a wrong token it gets 403 and the session lives on.
    EXPECT_EQ(browser.Post("/api/v1/logout", "{}", &wrong).status, 403);
    EXPECT_EQ(browser.Get("/api/v1/state").status, 200);
    const std::string token = browser.cookie;
    const WebReply logout = browser.Post("/api/v1/logout");
    EXPECT_EQ(logout.status, 200) << logout.body;
    EXPECT_EQ(HeaderOf(logout, "Set-Cookie"), "tessaview_session=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
    // The browser forgets it; one that kept it gets nothing for it either.
    browser.cookie = token;
    EXPECT_EQ(browser.Get("/api/v1/state").status, 401);
    // A logout with no live session still answers 200.
    EXPECT_EQ(browser.Post("/api/v1/logout").status, 200);
}

TEST_F(WebAuthUsersTest, ALoginNeverKeepsTheSessionTheBrowserCameWith) {
    WebAuthBrowser browser(site);
    ASSERT_EQ(browser.Login("survey", "an0ther").status, 200);
    const std::string before = browser.cookie;
    ASSERT_EQ(browser.Login("rover", "s3cret pass").status, 200);
    // The login as rover ends the survey session the browser came with, instead of carrying it
    // over to the new user.
    EXPECT_NE(browser.cookie, before);
    WebAuthBrowser stale(site, "192.0.2.40:1");
    stale.cookie = before;
    EXPECT_EQ(stale.Get("/api/v1/state").status, 401);
    EXPECT_EQ(JsonMember(browser.Get("/api/v1/state").body, "user"), "rover");
}

TEST_F(WebAuthUsersTest, AnotherSitesPageCannotLogABrowserIn) {
    WebAuthBrowser browser(site);
    browser.fetchSite = "cross-site";
    // Sec-Fetch-Site: cross-site refuses the login before any session is made; same-origin is let
    // through.
    EXPECT_EQ(browser.Login("rover", "s3cret pass").status, 403);
    EXPECT_EQ(browser.cookie, "");
    browser.fetchSite = "same-origin";
    EXPECT_EQ(browser.Login("rover", "s3cret pass").status, 200);
}

TEST_F(WebAuthUsersTest, TheUserARequestCarriesIsOnlyTheGatesToSay) {
    WebAuthBrowser browser(site);
    ASSERT_EQ(browser.Login("survey", "an0ther").status, 200);
    struct Case {
        const char* method;
        const char* path;
        WebAccess access;
        const char* user;
    };
    // On the open route the gate clears the user even though a live cookie is sent; on the other
    // two it puts the session's user in place of rover.
    const Case cases[] = {
        {"GET", "/api/v1/session", WebAccess::kOpen, ""},
        {"GET", "/api/v1/state", WebAccess::kSignedIn, "survey"},
        {"POST", "/api/v1/base/survey", WebAccess::kChange, "survey"},
    };
    for (const Case& row : cases) {
        WebRequest request;
        request.method = row.method;
        request.path = row.path;
        request.headers["cookie"] = "tessaview_session=" + browser.cookie;
        request.headers["x-csrf-token"] = browser.csrf;
        request.user = "rover";  // whatever came before, the gate decides
        WebReply refusal;
        EXPECT_TRUE(auth.Admit(request, row.access, &refusal)) << row.path << " " << refusal.body;
        EXPECT_EQ(request.user, row.user) << row.path;
    }
}

TEST_F(WebAuthUsersTest, AWrongPasswordAndAnUnknownUserAreAnsweredAlikeWithoutEchoingEither) {
    WebAuthBrowser browser(site);
    const WebReply wrong = browser.Login("rover", "guessed-Pw1");
    const WebReply unknown = browser.Login("nobody", "s3cret pass");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(wrong.body, unknown.body);
    // There is not one header, so no cookie is set or cleared and nothing tells the two cases
    // apart.
    EXPECT_TRUE(wrong.headers.empty());
    EXPECT_EQ(wrong.body.find("guessed"), std::string::npos);
    EXPECT_EQ(unknown.body.find("nobody"), std::string::npos);
    // The unknown name counts as a failed login too.
    EXPECT_EQ(auth.Status().failedLogins, 2u);
    EXPECT_EQ(auth.Status().sessions, 0u);
}

TEST_F(WebAuthUsersTest, FailedLoginsSlowDownTheirPeerLongerEachTimeButNotOthers) {
    WebAuthBrowser attacker(site, "198.51.100.7:61000");
    WebAuthBrowser colleague(site, "198.51.100.8:61000");
    // Other names each time: only the peer's own count is at work.
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i)
        EXPECT_EQ(attacker.Login("guess" + std::to_string(i), "x").status, 401) << i;
    // Even the right password is not checked while the peer waits.
    WebReply slowed = attacker.Login("rover", "s3cret pass");
    EXPECT_EQ(slowed.status, 429);
    EXPECT_EQ(HeaderOf(slowed, "Retry-After"), "1");
    EXPECT_NE(slowed.body.find("Try again in 1 s."), std::string::npos) << slowed.body;
    // Another peer is not slowed, and rover's own name carries no failures, so this login passes.
    EXPECT_EQ(colleague.Login("rover", "s3cret pass").status, 200);

    clock.Advance(seconds(1));
    // After the wait, one more failure is checked, and the next wait grows from 1 s to 2 s.
    EXPECT_EQ(attacker.Login("guess9", "x").status, 401);
    slowed = attacker.Login("rover", "s3cret pass");
    EXPECT_EQ(slowed.status, 429);
    EXPECT_EQ(HeaderOf(slowed, "Retry-After"), "2");
    clock.Advance(seconds(1));
    // One second into the two-second wait the peer is still waiting; at two seconds it logs in.
    EXPECT_EQ(attacker.Login("rover", "s3cret pass").status, 429);
    clock.Advance(seconds(1));
    EXPECT_EQ(attacker.Login("rover", "s3cret pass").status, 200);
    // A login that succeeds starts the peer's count again.
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i)
        EXPECT_EQ(attacker.Login("again" + std::to_string(i), "x").status, 401) << i;
    // The 429 answers counted are the first wait and two during the second.
    EXPECT_EQ(auth.Status().slowedLogins, 3u);
}

TEST_F(WebAuthUsersTest, FailedLoginsSlowDownTheirUserFromAnyPeer) {
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) {
        WebAuthBrowser peer(site, "203.0.113." + std::to_string(i + 1) + ":5000");
        EXPECT_EQ(peer.Login("rover", "guess" + std::to_string(i)).status, 401) << i;
    }
    WebAuthBrowser owner(site, "192.0.2.200:5000");
    // Failures in rover's name from kFreeFailures different peers slow rover for a fresh peer as
    // well, while survey from that same peer passes.
    EXPECT_EQ(owner.Login("rover", "s3cret pass").status, 429);
    EXPECT_EQ(owner.Login("survey", "an0ther").status, 200);
    clock.Advance(seconds(1));
    // The name's first wait is one second, like a peer's first.
    EXPECT_EQ(owner.Login("rover", "s3cret pass").status, 200);
}

TEST_F(WebAuthUsersTest, FailingInAUsersNameElsewhereDoesNotLockOutABrowserTheUserLoggedInFrom) {
    WebAuthBrowser owner(site, "192.0.2.50:5000");
    const WebReply first = owner.Login("rover", "s3cret pass");
    ASSERT_EQ(first.status, 200);
    // 2592000 s is 30 days. The cookie goes to the login path only, and scripts cannot read it.
    EXPECT_TRUE(std::regex_match(SetCookieOf(first, "tessaview_device"),
                                 std::regex("tessaview_device=[0-9a-f]+\\.[0-9a-f]{64}\\.[0-9a-f]{64}; "
                                            "Path=/api/v1/login; HttpOnly; SameSite=Strict; Max-Age=2592000")))
        << SetCookieOf(first, "tessaview_device");
    ASSERT_EQ(owner.Post("/api/v1/logout").status, 200);
    // The device cookie outlives the logout and serves below as the owner's proof.
    const std::string proof = owner.device;

    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) {
        WebAuthBrowser attacker(site, "203.0.113." + std::to_string(i + 1) + ":5000");
        EXPECT_EQ(attacker.Login("rover", "guess" + std::to_string(i)).status, 401) << i;
    }
    WebAuthBrowser newBrowser(site, "192.0.2.51:5000");
    // A browser without the cookie is slowed by rover's count.
    EXPECT_EQ(newBrowser.Login("rover", "s3cret pass").status, 429);
    // Its device cookie lets the owner in all the same, from another address too.
    owner.peer = "192.0.2.52:5000";
    EXPECT_EQ(owner.Login("rover", "s3cret pass").status, 200);

    // One altered, another user's, or one of the gate's earlier run is no proof.
    std::string altered = proof;
    altered.back() = altered.back() == '0' ? '1' : '0';
    WebAuthBrowser survey(site, "192.0.2.53:5000");
    ASSERT_EQ(survey.Login("survey", "an0ther").status, 200);
    // A second gate on the same users file, as after a restart; the device cookie it hands out is
    // refused by this gate.
    WebAuth earlierRun(clock);
    std::string error;
    ASSERT_TRUE(earlierRun.Open(settings, &error)) << error;
    WebAuthSite earlierSite(earlierRun);
    WebAuthBrowser earlier(earlierSite, "192.0.2.54:5000");
    ASSERT_EQ(earlier.Login("rover", "s3cret pass").status, 200);
    // None of these lifts rover's wait: one altered, another user's, one from the other gate, one
    // a character short, or one not of the form at all.
    for (const std::string& forged : {altered, survey.device, earlier.device, proof.substr(1), std::string("x")}) {
        WebAuthBrowser pretender(site, "192.0.2.55:5000");
        pretender.device = forged;
        EXPECT_EQ(pretender.Login("rover", "s3cret pass").status, 429) << forged;
    }
}

TEST_F(WebAuthUsersTest, ABrowserWithTheUsersDeviceCookieIsSlowedByItsOwnFailures) {
    WebAuthBrowser owner(site, "192.0.2.60:5000");
    ASSERT_EQ(owner.Login("rover", "s3cret pass").status, 200);
    // Guessing from a stolen device cookie, address after address, is slowed by the cookie's count.
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) {
        // The peer changes each time, so no single peer's own count reaches kFreeFailures.
        owner.peer = "203.0.113." + std::to_string(i + 1) + ":5000";
        EXPECT_EQ(owner.Login("rover", "guess" + std::to_string(i)).status, 401) << i;
    }
    owner.peer = "203.0.113.100:5000";
    // The cookie's own count has reached kFreeFailures, so even the right password waits.
    EXPECT_EQ(owner.Login("rover", "s3cret pass").status, 429);
    // The name's own count was not touched: another browser logs in.
    WebAuthBrowser other(site, "192.0.2.61:5000");
    EXPECT_EQ(other.Login("rover", "s3cret pass").status, 200);
}

TEST_F(WebAuthUsersTest, IPv6PeersOfOneSlash64ShareTheirSlowDown) {
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) {
        // Addresses that differ only in their last 64 bits share one count.
        WebAuthBrowser peer(site, "[2001:db8:1:2::" + std::to_string(i + 1) + "]:5000");
        EXPECT_EQ(peer.Login("guess" + std::to_string(i), "x").status, 401) << i;
    }
    WebAuthBrowser sameNetwork(site, "[2001:db8:1:2:ffff:ffff:ffff:ffff]:6000");
    EXPECT_EQ(sameNetwork.Login("rover", "s3cret pass").status, 429);
    // 2001:db8:1:3:: is the next /64 network and is counted apart.
    WebAuthBrowser nextNetwork(site, "[2001:db8:1:3::1]:6000");
    EXPECT_EQ(nextNetwork.Login("rover", "s3cret pass").status, 200);
}

TEST_F(WebAuthUsersTest, IPv4PeersOnAnIPv6SocketAreSlowedEachByItsOwnAddress) {
    for (int i = 0; i < LoginThrottle::kFreeFailures; ++i) {
        WebAuthBrowser peer(site, "[::ffff:198.51.100.9]:" + std::to_string(5000 + i));
        EXPECT_EQ(peer.Login("guess" + std::to_string(i), "x").status, 401) << i;
    }
    WebAuthBrowser same(site, "[::ffff:198.51.100.9]:6000");
    // All IPv4-mapped addresses share their first 64 bits, yet the neighbour passes. These are
    // counted by the whole IPv4 address, so the same address on another port waits.
    EXPECT_EQ(same.Login("rover", "s3cret pass").status, 429);
    WebAuthBrowser neighbour(site, "[::ffff:198.51.100.10]:6000");
    EXPECT_EQ(neighbour.Login("rover", "s3cret pass").status, 200);
}

TEST_F(WebAuthUsersTest, LoginsSentSideBySideAreCountedBeforeAnyPasswordIsChecked) {
    constexpr int kAttempts = 16;
    std::barrier start(kAttempts);
    std::vector<int> statuses(kAttempts);
    std::vector<std::thread> threads;
    for (int i = 0; i < kAttempts; ++i) {
        threads.emplace_back([&, i] {
            WebAuthBrowser browser(site, "198.51.100.50:" + std::to_string(1000 + i));
            // All 16 threads start together from one address; their ports differ, but they share
            // one count.
            start.arrive_and_wait();
            statuses[size_t(i)] = browser.Login("rover", "guess" + std::to_string(i)).status;
        });
    }
    for (std::thread& thread : threads) thread.join();
    const auto checked = std::count(statuses.begin(), statuses.end(), 401);
    const auto slowed = std::count(statuses.begin(), statuses.end(), 429);
    EXPECT_GE(checked, 1);
    // At least one login is checked and at most kFreeFailures, and every other one gets 429. The
    // count is taken before hashing, so tries sent at the same moment cannot each slip past it.
    EXPECT_LE(checked, LoginThrottle::kFreeFailures);
    EXPECT_EQ(checked + slowed, kAttempts);
}

TEST_F(WebAuthUsersTest, RefusesALoginThatIsNotTheJsonObjectWithoutEchoingIt) {
    struct Case {
        std::string contentType;
        std::string body;
        int status;
    };
    // One character longer than kLongestPassword.
    const std::string longPassword(WebAuth::kLongestPassword + 1, 'p');
    // Content types other than application/json get 415. application/json bodies get 400 when they
    // are not one object with two string members, repeat a name, have trailing text, or contain an
    // empty name. A name with ':' (the users file's separator) or a password that is too long also
    // gets 400. A charset parameter and spaces are accepted.
    const Case cases[] = {
        {"text/plain", R"({"user":"rover","password":"s3cret pass"})", 415},
        {"application/x-www-form-urlencoded", "user=rover&password=s3cret+pass", 415},
        {"application/jsonp", R"({"user":"rover","password":"s3cret pass"})", 415},
        {"application/json", "user=rover&password=Pw-Secret-123", 400},
        {"application/json", R"({"user":"rover"})", 400},
        {"application/json", R"({"user":"rover","password":12345})", 400},
        {"application/json", R"({"user":"rover","password":{"a":"Pw-Secret-123"}})", 400},
        {"application/json", R"({"user":"rover","password":"Pw-Secret-123","user":"survey"})", 400},
        {"application/json", R"({"user":"rover","password":"Pw-Secret-123"} {})", 400},
        {"application/json", R"({"user":"ro:ver","password":"Pw-Secret-123"})", 400},
        {"application/json", R"({"user":"","password":"Pw-Secret-123"})", 400},
        {"application/json", R"({"user":"rover","password":")" + longPassword + "\"}", 400},
        {"application/json; charset=utf-8", R"({ "user" : "rover", "password" : "s3cret pass" })", 200},
    };
    for (const Case& row : cases) {
        WebAuthBrowser browser(site);
        browser.contentType = row.contentType;
        const WebReply reply = browser.Post("/api/v1/login", row.body);
        EXPECT_EQ(reply.status, row.status) << row.contentType << " " << row.body << " " << reply.body;
        // No reply, refused or not, echoes a password.
        EXPECT_EQ(reply.body.find("Pw-Secret"), std::string::npos) << reply.body;
        EXPECT_EQ(reply.body.find("s3cret"), std::string::npos) << reply.body;
    }
    // None of the refused bodies reached a password check, and the one success is not a failure.
    EXPECT_EQ(auth.Status().failedLogins, 0u);
}

TEST_F(WebAuthUsersTest, APasswordWithQuotesBackslashesAndOtherScriptsLogsIn) {
    // The quote and the backslash need JSON escapes, and the rest is UTF-8 beyond ASCII, in the
    // name as well.
    const std::string password = "qu\"ote \\back sl\xC3\xA4sh \xF0\x9F\x94\x91";
    SetUser("g\xC3\xA9od\xC3\xA9sie", password);
    WebAuthBrowser browser(site);
    EXPECT_EQ(browser.Login("g\xC3\xA9od\xC3\xA9sie", password).status, 200);
    // The same, every character past ASCII sent as a \u escape (the key as a surrogate pair).
    const WebReply escaped = browser.Post(
        "/api/v1/login", R"({"user":"g\u00e9od\u00E9sie","password":"qu\"ote \\back sl\u00e4sh \ud83d\udd11"})");
    EXPECT_EQ(escaped.status, 200) << escaped.body;
    EXPECT_EQ(JsonMember(escaped.body, "user"), "g\xC3\xA9od\xC3\xA9sie");
    // The password with its characters beyond ASCII left out fails, so the bytes are compared
    // exactly.
    EXPECT_EQ(browser.Login("g\xC3\xA9od\xC3\xA9sie", "qu\"ote \\back slash").status, 401);
}

TEST_F(WebAuthUsersTest, TheUsersFileIsFollowedAsItChangesAndItsLastUsersStayWhenItBreaksOrVanishes) {
    WebAuthBrowser rover(site);
    WebAuthBrowser survey(site, "192.0.2.21:1");
    ASSERT_EQ(rover.Login("rover", "s3cret pass").status, 200);
    ASSERT_EQ(survey.Login("survey", "an0ther").status, 200);

    // A user added while running logs in; a new password ends its user's sessions.
    SetUser("third", "th1rd");
    // Both changes land under the running gate, and the next requests see them without a restart.
    SetUser("rover", "n3w pass");
    WebAuthBrowser third(site, "192.0.2.22:1");
    EXPECT_EQ(third.Login("third", "th1rd").status, 200);
    // rover's new password ends rover's session, while survey's lives on.
    EXPECT_EQ(rover.Get("/api/v1/state").status, 401);
    EXPECT_EQ(rover.Login("rover", "s3cret pass").status, 401);
    EXPECT_EQ(rover.Login("rover", "n3w pass").status, 200);
    EXPECT_EQ(survey.Get("/api/v1/state").status, 200);

    // A user taken out loses its session at its next request.
    std::string error;
    ASSERT_TRUE(HtpasswdFile::RemoveUser(usersFile, "survey", &error)) << error;
    EXPECT_EQ(survey.Get("/api/v1/state").status, 401);
    // Two users are left: rover and third.
    EXPECT_EQ(auth.UserCount(), 2u);

    // A plain password typed in by hand refuses the file; its users read last stay.
    const std::string good = ReadFileBytes(usersFile);
    std::ofstream(usersFile) << "rover:Plain-Typed-Pw\n";
    EXPECT_EQ(rover.Get("/api/v1/state").status, 200);
    EXPECT_EQ(third.Login("third", "th1rd").status, 200);
    // The typed password never becomes a login.
    EXPECT_EQ(third.Login("rover", "Plain-Typed-Pw").status, 401);
    // The error gives the file, the line and the user, but never the typed password.
    const std::string problem = auth.Status().usersFileError;
    EXPECT_TRUE(problem.starts_with("The web page's users file is refused, its last users stay: " + usersFile +
                                    ":1: user 'rover' has no hash"))
        << problem;
    EXPECT_EQ(problem.find("Plain-Typed"), std::string::npos);

    // Gone for a moment: the same.
    std::filesystem::remove(usersFile);
    // With the file gone, sessions go on and the last users still log in.
    EXPECT_EQ(rover.Get("/api/v1/state").status, 200);
    EXPECT_EQ(third.Login("third", "th1rd").status, 200);
    EXPECT_TRUE(auth.Status().usersFileError.starts_with(
        "The web page's users file is refused, its last users stay: cannot read " + usersFile))
        << auth.Status().usersFileError;

    // Back: taken again, and the problem is gone.
    std::ofstream(usersFile) << good;
    // Written back, the file is read at the next request: the error clears and the count is two
    // again.
    EXPECT_EQ(rover.Get("/api/v1/state").status, 200);
    EXPECT_EQ(auth.Status().usersFileError, "");
    EXPECT_EQ(auth.UserCount(), 2u);
}

// Open has no last users to fall back on, so a file with a plain password, or no file at all,
// fails it. The error names the path but not the password.
TEST_F(WebAuthUsersTest, RefusesToOpenAUsersFileItCannotTrust) {
    const std::string plain = folder.Write("plain", "rover:Plain-Typed-Pw\n");
    for (const std::string& path : {plain, folder.PathOf("missing")}) {
        WebAuth other(clock);
        WebAuthSettings refused;
        refused.usersFile = path;
        std::string error;
        EXPECT_FALSE(other.Open(refused, &error)) << path;
        EXPECT_TRUE(error.starts_with("The web page's users file is refused: ")) << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(error.find("Plain-Typed"), std::string::npos) << error;
    }
}

TEST_F(WebAuthUsersTest, ALoginIsRefusedWhereTheServiceHasNoUsers) {
    WebAuth open(clock);
    std::string error;
    ASSERT_TRUE(open.Open({}, &error)) << error;
    WebAuthSite openSite(open);
    WebAuthBrowser browser(openSite);
    const WebReply reply = browser.Login("rover", "s3cret pass");
    // A gate opened with no users file answers a login with 400 and sets no cookie.
    EXPECT_EQ(reply.status, 400);
    EXPECT_EQ(HeaderOf(reply, "Set-Cookie"), "");
}

}  // namespace
