#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "loaders/UnifileConnectSearch.h"
#include "tests/loaders/SimLoaderHost.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/FakeClock.h"

namespace {

class RecordingConnectHost : public UnifileConnectHost {
  public:
    bool SendText(const std::string& bytes) override {
        sent.push_back(bytes);
        return true;
    }
    void Log(const std::string& text) override { log.push_back(text); }
    bool ReopenPort(const std::string& config, int) override {
        reopened.push_back(config);
        return true;
    }
    void StartTimer() override { timerRunning = true; }
    void StopTimer() override { timerRunning = false; }
    bool IsEthernetTcp() const override { return tcp; }
    void AskLoadSilentUnit(const std::string&) override { ++asked; }
    void SearchStopped() override { ++stopped; }
    void RunDownload() override { ++downloads; }

    bool Logged(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    std::vector<std::string> sent;
    std::vector<std::string> log;
    std::vector<std::string> reopened;
    bool timerRunning = false;
    bool tcp = false;
    int asked = 0;
    int stopped = 0;
    int downloads = 0;
};

class UnifileConnectSearchTest : public ::testing::Test {
  protected:
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) search.Tick();
    }
    RecordingConnectHost host;
    UnifileConnectSearch search{host, 57600, "/dev/ttyS1", 'n'};
};

TEST_F(UnifileConnectSearchTest, AnAnsweredPingAsksVersionsAndProductThenHandsOver) {
    search.Start();
    Ticks(1);
    EXPECT_EQ(host.sent, std::vector<std::string>{"[PING]\r\n"});
    search.OnReply("[PING]", "3\r\n");
    EXPECT_TRUE(host.Logged("Received PING for Serial Port : 3"));
    EXPECT_TRUE(host.Logged("...at 57600 baud"));
    EXPECT_EQ(search.PortKind(), 3);
    Ticks(1);
    EXPECT_EQ(host.sent, (std::vector<std::string>{"[PING]\r\n", "[VERSION]\r\n[PIOVERSION]\r\n", "[PRODUCTINFO]\r\n"}));
    search.OnReply("[VERSION]", "NAV,1.2.3,Dec 14 2026");
    search.OnReply("[PRODUCTINFO]", "VERIDON,1234\r\n");
    Ticks(1);
    EXPECT_TRUE(host.Logged("Version timeout : Nav Boot 1"));
    EXPECT_FALSE(host.Logged("Version timeout : Nav Image"));
    EXPECT_FALSE(host.Logged("Serial number timeout"));
    EXPECT_EQ(search.CurrentState(), UnifileConnectSearch::kHandOver);
    EXPECT_EQ(host.downloads, 0);
    Ticks(1);
    EXPECT_EQ(host.downloads, 1);
    EXPECT_EQ(search.CurrentState(), UnifileConnectSearch::kStopped);
    EXPECT_EQ(search.Versions().nav, "NAV,1.2.3,Dec 14 2026");
    EXPECT_EQ(search.ProductType(), 2);
    EXPECT_TRUE(search.SerialKnown());
    EXPECT_EQ(search.SerialNumber(), 1234);
}

TEST_F(UnifileConnectSearchTest, AProductReplyWithoutSerialLeavesTheSerialUnknown) {
    search.OnReply("[PRODUCTINFO]", "BRASKET\r\n");
    EXPECT_EQ(search.ProductType(), 3);
    EXPECT_FALSE(search.SerialKnown());
    EXPECT_EQ(search.SerialNumber(), -1);
}

TEST_F(UnifileConnectSearchTest, PortWordsGiveTheirLinks) {
    struct Case {
        const char* word;
        bool tcp;
        int kind;
    };
    for (const Case& c : {Case{"BTX", false, 8}, Case{"USB1", false, 7}, Case{"ETH0", true, 10},
                          Case{"eth0", false, 9}, Case{"B1", false, 0}, Case{"XYZ", false, 0}, Case{"7", false, 0}}) {
        RecordingConnectHost h;
        h.tcp = c.tcp;
        UnifileConnectSearch s(h, 0, "/dev/ttyS1", 'N');
        s.OnReply("[PIOPING]", c.word);
        EXPECT_EQ(s.PortKind(), c.kind) << c.word;
        EXPECT_EQ(s.CurrentState() == UnifileConnectSearch::kPingAnswered, c.kind != 0) << c.word;
    }
}

TEST_F(UnifileConnectSearchTest, VersionsBeforeThePingStillFillTheirRows) {
    search.Start();
    Ticks(1);
    search.OnReply("[PIOVERSION]", "PIOAPP,2.0");
    search.OnReply("[VERSION]", "OTHER,1");
    EXPECT_EQ(search.Versions().pioApp, "PIOAPP,2.0");
    EXPECT_EQ(search.CurrentState(), UnifileConnectSearch::kVersionsAsked);
}

TEST_F(UnifileConnectSearchTest, NoNavigationImageResetsOnceAndPingsAgainAfterEightSeconds) {
    search.OnReply("[PING]", "1");
    Ticks(2);
    EXPECT_TRUE(host.Logged("No images found in the receiver, sending reset"));
    Ticks(1);
    EXPECT_EQ(host.sent.back(), "[RESET]\r\n");
    Ticks(7);
    EXPECT_EQ(host.sent.back(), "[RESET]\r\n");
    Ticks(1);
    EXPECT_EQ(host.sent.back(), "[PING]\r\n");
    EXPECT_TRUE(host.Logged("RESET retries expired after 8 tries,  send PING"));
}

TEST_F(UnifileConnectSearchTest, ASilentUnitOnAnUnknownLinkMayBeLoadedAnyway) {
    search.Start();
    Ticks(10);  // PING and PIOPING five times
    EXPECT_EQ(host.asked, 0);
    Ticks(1);
    EXPECT_EQ(host.asked, 1);
    search.AnswerLoadSilentUnit(true);
    EXPECT_TRUE(host.timerRunning);
    EXPECT_EQ(search.PortKind(), 2);
    Ticks(1);
    EXPECT_EQ(host.downloads, 1);
}

TEST_F(UnifileConnectSearchTest, NoToTheSilentUnitStopsTheSearch) {
    search.Start();
    Ticks(11);
    EXPECT_EQ(host.asked, 1);
    search.AnswerLoadSilentUnit(false);
    EXPECT_EQ(host.stopped, 1);
    EXPECT_EQ(host.downloads, 0);
    EXPECT_EQ(search.CurrentState(), UnifileConnectSearch::kStopped);
}

TEST_F(UnifileConnectSearchTest, ASilentSerialPortStepsTheRateDownAndGivesUpAfter4800) {
    search.Start();
    search.OnReply("[PING]", "2");
    Ticks(2);      // no navigation image: reset
    Ticks(1 + 8);  // reset, waits, PING
    for (int round = 0; round < 5; ++round) Ticks(10);
    EXPECT_EQ(host.reopened, (std::vector<std::string>{"/dev/ttyS1,57600,N,ZEPH,0,0", "/dev/ttyS1,19200,N,ZEPH,0,0",
                                                       "/dev/ttyS1,9600,N,ZEPH,0,0", "/dev/ttyS1,4800,N,ZEPH,0,0"}));
    EXPECT_EQ(host.stopped, 1);
    EXPECT_TRUE(host.Logged("No PING after 5 retries, press Close"));
    EXPECT_EQ(host.asked, 0);
}

// The search against a simulated receiver of two boards: what it sends goes to the receiver, the
// replies come back cut into packets by the real framer.
class SimConnectHost : public RecordingConnectHost {
  public:
    explicit SimConnectHost(SimulatedReceiverProtocol& receiver) : port(receiver) {}
    bool SendText(const std::string& bytes) override {
        RecordingConnectHost::SendText(bytes);
        return port.SendCommand(bytes);
    }
    SimLoaderHost port;
};

class UnifileConnectSearchOnSimTest : public ::testing::Test {
  protected:
    UnifileConnectSearchOnSimTest() {
        navigation->SetNavigationImage("1.0.0");
        SimBootLoaderTarget::Install(receiver, navigation);
        SimIoBoard::Install(receiver, io);
        host.port.SubscribeKeywords({"[PING]", "[PIOPING]", "[VERSION]", "[PIOVERSION]", "[PRODUCTINFO]"});
        host.port.SetPacketSink([this](const std::string& name, const uint8_t* data, size_t size) {
            std::string text(reinterpret_cast<const char*>(data), size);
            text.erase(0, name.size());
            while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
            search.OnReply(name, text);
        });
    }
    void Fault(const std::string& keyword, SimFault fault) {
        SimFaultRule rule;
        rule.fault = fault;
        rule.times = 1;
        receiver.SetFaultScript(SimFaultScript().OnCommand(keyword, rule));
    }
    // Ticks once a second until the search hands over or stops.
    void RunSearch() {
        search.Start();
        for (int i = 0; i < 20 && host.downloads == 0 && host.stopped == 0; ++i) {
            search.Tick();
            host.port.Deliver();
            clock.Advance(std::chrono::seconds(1));
        }
    }

    FakeClock clock;
    SimulatedReceiverProtocol receiver{"1", clock};
    std::shared_ptr<SimBootLoaderTarget> navigation = std::make_shared<SimBootLoaderTarget>(clock);
    std::shared_ptr<SimIoBoard> io = std::make_shared<SimIoBoard>(clock);
    SimConnectHost host{receiver};
    UnifileConnectSearch search{host, 115200, "/dev/ttyS1", 'N'};
};

TEST_F(UnifileConnectSearchOnSimTest, AllRowsAndTheProductArriveAndTheSearchHandsOver) {
    RunSearch();
    EXPECT_EQ(host.downloads, 1) << ::testing::PrintToString(host.log);
    EXPECT_EQ(search.PortKind(), 1);
    EXPECT_EQ(search.ProductType(), 2);
    EXPECT_EQ(search.SerialNumber(), 12345);
    EXPECT_EQ(search.Versions().nav, "NAV,SIMNAV 1.0.0");
    EXPECT_EQ(search.Versions().pioApp, "PIOAPP, 2.3.4");
    for (const std::string& line : host.log) EXPECT_EQ(line.find("timeout"), std::string::npos) << line;
}

// A receiver that falls silent on the product request: the versions that came before it still
// count, the product stays unknown, and the search hands over (the download refuses the product).
TEST_F(UnifileConnectSearchOnSimTest, ASilentProductRequestLeavesTheProductUnknown) {
    Fault("PRODUCTINFO", SimFault::kFallSilent);
    RunSearch();
    EXPECT_EQ(host.downloads, 1) << ::testing::PrintToString(host.log);
    EXPECT_TRUE(host.Logged("Serial number timeout"));
    EXPECT_FALSE(search.SerialKnown());
    EXPECT_EQ(search.ProductType(), 0);
    EXPECT_EQ(search.Versions().pioBoot, "PIOBOOT, 1.0.2");
    EXPECT_FALSE(host.Logged("Version timeout : Nav Image"));
}

// Damaged I/O-board version rows are no rows: both time out, the rest of the search goes on.
TEST_F(UnifileConnectSearchOnSimTest, DamagedIoBoardVersionsTimeOut) {
    Fault("PIOVERSION", SimFault::kCorrupt);
    RunSearch();
    EXPECT_EQ(host.downloads, 1) << ::testing::PrintToString(host.log);
    EXPECT_TRUE(host.Logged("Version timeout : Pio Boot"));
    EXPECT_TRUE(host.Logged("Version timeout : Pio App"));
    EXPECT_FALSE(host.Logged("Version timeout : Nav Boot 1"));
    EXPECT_TRUE(search.Versions().pioApp.empty());
    EXPECT_TRUE(search.SerialKnown());
}

}  // namespace
