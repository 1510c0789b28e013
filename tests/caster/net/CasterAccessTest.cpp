// Who gets in and when: the users file (its changes taken while running, weak entries refused),
// a client on another address of this computer through real NTRIP clients, silent connections
// swept while the base sends nothing, and a start on a busy port that leaves the running caster be.

#include <gtest/gtest.h>

#include <fstream>

#include "accounts/HtpasswdFile.h"
#include "ntrip/Base64.h"
#include "tests/caster/net/CasterTestPeers.h"
#include "tests/support/BusyTcpPort.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"

namespace {

UserAccount Account(const std::string& name, const std::string& password) {
    return {name, PasswordHash::Make(password, PasswordHash::Scheme::kBcrypt).value_or("")};
}

class CasterAccessTest : public CasterFixture {
  protected:
    CasterSettings WithUsersFile(const std::vector<UserAccount>& users) {
        std::string error;
        EXPECT_TRUE(HtpasswdFile::Save(usersFile, users, &error)) << error;
        CasterSettings settings;
        settings.usersFile = usersFile;
        return settings;
    }

    // The first line of the caster's answer to a stream request with this login.
    std::string StatusLine(int version, const std::string& user, const std::string& password) {
        RawCasterClient client(caster.Port(), StreamRequest(version, Base64Encode(user + ":" + password)));
        if (!client.DrainUntil([&] { return client.events.data.find("\r\n") != std::string::npos || client.Closed(); }))
            return "no answer";
        return client.events.data.substr(0, client.events.data.find("\r\n"));
    }

    TempDirectory folder;
    const std::string usersFile = folder.PathOf("users");
};

TEST_F(CasterAccessTest, LoginsFollowTheUsersFileAsItChangesWhileRunning) {
    Start(WithUsersFile({Rover()}));
    EXPECT_EQ(StatusLine(1, "rover", "s3cret"), "ICY 200 OK");
    EXPECT_EQ(StatusLine(2, "rover", "s3cret"), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(2, "rover", "guess"), "HTTP/1.1 401 Unauthorized");
    EXPECT_NE(caster.Sourcetable().find("\r\nNET;Tessaview;Tessaview;B;"), std::string::npos);

    std::string error;
    ASSERT_TRUE(HtpasswdFile::Save(usersFile, {Account("second", "an0ther")}, &error)) << error;
    EXPECT_EQ(StatusLine(2, "second", "an0ther"), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(1, "rover", "s3cret"), "HTTP/1.0 401 Unauthorized");

    // A plain password put in by hand is refused; the users read last stay.
    std::ofstream(usersFile) << "second:Pl4inText\n";
    EXPECT_EQ(StatusLine(2, "second", "an0ther"), "HTTP/1.1 200 OK");
    EXPECT_EQ(StatusLine(2, "second", "Pl4inText"), "HTTP/1.1 401 Unauthorized");
    const std::string problem = caster.Status().usersFileError;
    EXPECT_TRUE(problem.starts_with("The caster's users file is refused, its last users stay: " + usersFile +
                                    ":1: user 'second' has no hash"))
        << problem;
    EXPECT_EQ(problem.find("Pl4inText"), std::string::npos);
}

TEST_F(CasterAccessTest, RefusesToStartOnUsersItCannotTrustAndNeverShowsTheirSecrets) {
    struct Case {
        std::string fileText;  // none: no file
        std::string address;
        std::string error;
    };
    const std::string missing = folder.PathOf("missing");
    const Case cases[] = {
        {"rover:S3cretPlain\n", "127.0.0.1",
         "The caster's users file is refused: " + usersFile + ":1: user 'rover' has no hash (a plain password?)"},
        {"rover:$apr1$eYqAxt4Y$0fYXMCX0qOtQn/2AwpmOU/\n", "0.0.0.0",
         "The caster's users file is refused: " + usersFile + ":1: user 'rover' has an MD5 (apr1) hash"},
        {"# nobody yet\n", "0.0.0.0",
         "The caster on 0.0.0.0 would take clients from other computers: " + usersFile + " names no user yet."},
    };
    for (const Case& row : cases) {
        std::ofstream(usersFile, std::ios::trunc) << row.fileText;
        CasterSettings settings;
        settings.address = row.address;
        settings.port = 0;
        settings.usersFile = usersFile;
        std::string error;
        EXPECT_FALSE(caster.Start(settings, &error));
        EXPECT_TRUE(error.starts_with(row.error)) << error;
        EXPECT_EQ(error.find("S3cretPlain"), std::string::npos);
        EXPECT_FALSE(caster.IsRunning());
    }
    CasterSettings settings;
    settings.port = 0;
    settings.usersFile = missing;
    std::string error;
    EXPECT_FALSE(caster.Start(settings, &error));
    EXPECT_EQ(error, "The caster's users file is refused: cannot read " + missing + ": No such file or directory");
}

TEST_F(CasterAccessTest, RealClientsFromAnotherAddressGetInOnAllInterfacesWithTheRightPasswordOnly) {
    CasterSettings settings = WithUsersFile({Rover()});
    settings.address = "0.0.0.0";
    Start(settings);
    const std::string where = "127.0.0.2:" + std::to_string(caster.Port()) + "/" + kMount;
    const std::string frames = BaseFrames(100);

    // RTKLIB's str2str, an NTRIP 1 client; ended after its first try, as it would try again.
    {
        RunningChildProcess wrong({"str2str", "-in", "ntrip://rover:guess@" + where, "-out",
                                   "file://" + folder.PathOf("wrong.rtcm3")},
                                  folder.PathOf("wrong.log"));
        if (!wrong.Started()) GTEST_SKIP() << "str2str is not installed (Debian package rtklib)";
        ASSERT_TRUE(WaitUntil([&] { return caster.Status().clientsUnauthorized >= 1; }));
    }
    const std::string output = folder.PathOf("out.rtcm3");
    RunningChildProcess right({"str2str", "-in", "ntrip://rover:s3cret@" + where, "-out", "file://" + output},
                              folder.PathOf("right.log"));
    ASSERT_TRUE(WaitForStreamingClients(1));
    caster.Push(kMount, frames);
    ASSERT_TRUE(WaitUntil([&] { return FileText(output).size() >= frames.size(); })) << FileText(output).size();
    EXPECT_TRUE(FileText(output) == frames);

    // curl, an NTRIP 2 client from 127.0.0.2 itself.
    struct Case {
        std::string login;
        std::string httpCode;
    };
    for (const Case& row : {Case{"rover:guess", "401"}, Case{"nobody:s3cret", "401"}}) {
        const ChildProcessResult curl = RunChildProcess(
            {"curl", "-s", "--interface", "127.0.0.2", "-u", row.login, "-H", "Ntrip-Version: Ntrip/2.0", "-o",
             "/dev/null", "-w", "%{http_code}", "http://" + where},
            folder.PathOf("code"));
        if (!curl.started) GTEST_SKIP() << "curl is not installed";
        EXPECT_EQ(FileText(folder.PathOf("code")), row.httpCode) << row.login;
    }
    const std::string curlOutput = folder.PathOf("curl.rtcm3");
    RunningChildProcess curl({"curl", "-s", "-N", "--interface", "127.0.0.2", "-u", "rover:s3cret", "-H",
                              "Ntrip-Version: Ntrip/2.0", "-o", curlOutput, "http://" + where},
                             folder.PathOf("curl.log"));
    ASSERT_TRUE(WaitForStreamingClients(2));
    caster.Push(kMount, frames);
    ASSERT_TRUE(WaitUntil([&] { return FileText(curlOutput).size() >= frames.size(); })) << FileText(curlOutput).size();
    EXPECT_TRUE(FileText(curlOutput) == frames);
    EXPECT_EQ(caster.Status().clientsUnauthorized, 3u);
}

TEST_F(CasterAccessTest, ConnectionsThatNeverFinishTheirRequestAreClosedWhileTheBaseSendsNothing) {
    Start();
    std::vector<std::unique_ptr<RawCasterClient>> silent;
    for (int i = 0; i < CasterServer::kMaxClients; ++i)
        silent.push_back(std::make_unique<RawCasterClient>(caster.Port(), "GET /" + std::string(kMount) + " HTTP/1.0\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return caster.Status().clients == CasterServer::kMaxClients; }));
    // One over the limit that says nothing is answered 503 once the refusal wait is over.
    RawCasterClient extra(caster.Port(), "GET");
    ASSERT_TRUE(WaitUntil([&] { return caster.Status().clients == CasterServer::kMaxClients + 1; }));
    clock.Advance(std::chrono::milliseconds(CasterServer::kRefusalWaitMs));
    ASSERT_TRUE(extra.DrainUntil([&] { return extra.Closed(); }));
    EXPECT_TRUE(extra.events.data.starts_with("HTTP/1.0 503 Service Unavailable\r\n")) << extra.events.data;
    EXPECT_FALSE(silent.front()->Closed());

    clock.Advance(std::chrono::milliseconds(CasterServer::kRequestTimeoutMs - CasterServer::kRefusalWaitMs));
    for (auto& client : silent) ASSERT_TRUE(client->DrainUntil([&] { return client->Closed(); }));
    EXPECT_EQ(silent.front()->events.data, "");
    RawCasterClient late(caster.Port(), StreamRequest(2));
    ASSERT_TRUE(WaitForStreamingClients(1));
}

TEST_F(CasterAccessTest, AStartOnABusyPortLeavesTheRunningCasterStreamingAndItsOwnPortCanBeTakenAgain) {
    Start();
    RawCasterClient client(caster.Port(), StreamRequest(1));
    ASSERT_TRUE(WaitForStreamingClients(1));
    const int port = caster.Port();
    BusyTcpPort busy;
    ASSERT_GT(busy.Port(), 0);
    CasterSettings elsewhere;
    elsewhere.port = busy.Port();
    std::string error;
    EXPECT_FALSE(caster.Start(elsewhere, &error));
    EXPECT_EQ(error, "Port " + std::to_string(busy.Port()) + " on 127.0.0.1 is in use by another program: choose another port.");
    EXPECT_EQ(caster.Port(), port);
    const std::string frame = Rtcm3MessageFrame(1077, 200);
    caster.Push(kMount, frame);
    ASSERT_TRUE(client.DrainUntil([&] { return client.events.data == "ICY 200 OK\r\n" + frame; })) << client.events.data;

    // Its own port on an address this computer does not have: the old settings take it back.
    CasterSettings nowhere;
    nowhere.address = "192.0.2.1";
    nowhere.port = port;
    nowhere.users = {Rover()};
    EXPECT_FALSE(caster.Start(nowhere, &error));
    EXPECT_EQ(error, "192.0.2.1 is not an address of this computer.");
    ASSERT_TRUE(caster.IsRunning());
    EXPECT_EQ(caster.Port(), port);
    EXPECT_EQ(caster.Status().endpoint, "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(StatusLine(1, "nobody", "none"), "ICY 200 OK");

    // Its own port again, now with users.
    CasterSettings same = WithUser();
    same.port = port;
    ASSERT_TRUE(caster.Start(same, &error)) << error;
    EXPECT_EQ(caster.Port(), port);
    EXPECT_EQ(StatusLine(1, "rover", "s3cret"), "ICY 200 OK");
}

TEST_F(CasterAccessTest, TwoAuthorizationFieldsAreABadRequestWhateverTheFirstSays) {
    Start(WithUser());
    const std::string valid = "Authorization: Basic " + Base64Encode("rover:s3cret") + "\r\n";
    for (const std::string& fields : {valid + "Authorization: Basic %%%\r\n", "Authorization: Basic %%%\r\n" + valid,
                                      valid + valid}) {
        RawCasterClient client(caster.Port(), "GET /" + std::string(kMount) + " HTTP/1.0\r\n" + fields + "\r\n");
        ASSERT_TRUE(client.DrainUntil([&] { return client.Closed(); }));
        EXPECT_TRUE(client.events.data.starts_with("HTTP/1.0 400 Bad Request\r\n")) << client.events.data;
    }
    EXPECT_EQ(StreamingClients(), 0);
}

}  // namespace
