// The dialog base over the real configurator and serial port against the simulated receiver:
// the receiver model's packets of the listed keywords reach it only while visible, the timer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogbase/CConfigureBaseDlg.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOMessages.h"
#include "message/CZephPVT1B.h"
#include "model/ReceiverModelFeed.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/PvtPayload.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/WaitUntil.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/support/InputSubscriptions.h"

namespace {

constexpr int kBaseDialogPort = CQZTFlexIOConfigurator::kReceiverChannel;
constexpr unsigned kTemplateId = 151;
constexpr int kWaitMs = int(kGenerousDeadline.count());

class RecordingDialog : public CConfigureBaseDlg {
  public:
    using CConfigureBaseDlg::CConfigureBaseDlg;
    using CConfigureBaseDlg::m_bAutoStopTimer;
    using CConfigureBaseDlg::m_nTimer;

    std::vector<std::string> names;
    // The latitude of each position frame handed on, read from its decoded message.
    std::vector<double> latitudes;
    int ticks = 0;

    void OnTimer(unsigned id) override {
        if (id == TemplateId()) ++ticks;
        CConfigureBaseDlg::OnTimer(id);
    }

  protected:
    void OnUpdate(const ReceiverUpdate& update) override {
        names.emplace_back(update.name);
        if (const auto* pvt = update.As<CZephPVT1B>()) latitudes.push_back(pvt->GetLatitude());
    }
};

// A payload that says when it is freed.
struct WatchedPacket : CQZTFlexIOPacket {
    explicit WatchedPacket(bool* freed) : freed_(freed) {}
    ~WatchedPacket() override { *freed_ = true; }
    bool* freed_;
};

class CConfigureBaseDlgTest : public ::testing::Test {
  protected:
    std::string Connection() const { return receiver.SlavePath() + ",57600,N,ZEPH,0,0"; }
    void OpenPort() {
        ASSERT_TRUE(configurator.Channel(kBaseDialogPort).OpenSerialInput(Connection(), true));
        ASSERT_TRUE(SubscribeToSerialInput(configurator, "[PIOPING]", witness.Handle(), kBaseDialogPort));
    }
    // Asks the receiver for "[VERSION]", "[PING]" and "[PIOPING]" replies. The witness hears only
    // the last, which is dispatched after the others: when it arrives, whatever the dialog was
    // sent is queued too.
    void AskReceiver() {
        const size_t before = witness.packets.size();
        ASSERT_TRUE(configurator.Channel(kBaseDialogPort)
                        .Send()
                        .Command("[VERSION]\r\n[PING]\r\n[PIOPING]\r\n", kNoWindow));
        ASSERT_TRUE(router.DrainUntil([&] { return witness.packets.size() > before; }));
        router.Router().Drain();
    }

    // Asks for "[VERSION]" and "[PIOPING]" just after OpenPort: the replies are dispatched while
    // the port's open event still waits in the queue, then everything is delivered.
    void AskReceiverBeforeTheOpenEvent() {
        ASSERT_TRUE(
            configurator.Channel(kBaseDialogPort).Send().Command("[VERSION]\r\n[PIOPING]\r\n", kNoWindow));
        ASSERT_TRUE(WaitUntil([&] { return router.Router().PendingFor(witness.Handle()) > 0; }));
        router.Router().Drain();
    }

    ScopedQueueRouter router;
    PtyReceiver receiver;
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    RecordingWindow witness{router};
    ScriptedPrompter prompter;
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    RecordingDialog dialog{kTemplateId, services, nullptr};
};

TEST_F(CConfigureBaseDlgTest, KeywordsAreSubscribedOnlyWhileTheDialogIsVisible) {
    ASSERT_TRUE(dialog.AddReplyKeyword("[VERSION]"));
    OpenPort();
    AskReceiver();
    EXPECT_TRUE(dialog.names.empty()) << "hidden, nothing is subscribed";

    dialog.show();
    AskReceiver();
    EXPECT_EQ(dialog.names, (std::vector<std::string>{"[VERSION]", "[VERSION]"}));

    dialog.hide();
    dialog.names.clear();
    AskReceiver();
    EXPECT_TRUE(dialog.names.empty());
}

TEST_F(CConfigureBaseDlgTest, AnInputOpenedWhileVisibleIsFollowedAndAHiddenDialogWaitsForItsShow) {
    ASSERT_TRUE(dialog.AddReplyKeyword("[VERSION]"));
    configurator.Events().RegisterEventWindow(witness.Handle());
    dialog.show();
    OpenPort();
    ASSERT_TRUE(router.DrainUntil([&] { return !witness.connections.empty(); }));
    AskReceiver();
    EXPECT_EQ(dialog.names.size(), 2u) << "the opened event subscribed it without a new show";

    dialog.hide();
    ASSERT_TRUE(configurator.Channel(kBaseDialogPort).CloseSerialInput());
    OpenPort();
    ASSERT_TRUE(router.DrainUntil([&] { return witness.connections.size() >= 3; }));
    dialog.names.clear();
    AskReceiver();
    EXPECT_TRUE(dialog.names.empty()) << "a hidden dialog ignores the opened event";
}

TEST_F(CConfigureBaseDlgTest, APortReopenedWhileTheDialogIsShownStillDelivers) {
    ASSERT_TRUE(dialog.AddReplyKeyword("[VERSION]"));
    configurator.Events().RegisterEventWindow(witness.Handle());
    OpenPort();
    dialog.show();
    // Closed and opened again, as a loader does to change the speed.
    ASSERT_TRUE(configurator.Channel(kBaseDialogPort).CloseSerialInput());
    OpenPort();
    ASSERT_TRUE(router.DrainUntil([&] { return witness.connections.size() >= 3; }));
    AskReceiver();
    EXPECT_EQ(dialog.names, (std::vector<std::string>{"[VERSION]", "[VERSION]"}));
}

TEST_F(CConfigureBaseDlgTest, AShowJustAfterAPortOpensTakesRepliesSentBeforeItsOpenEventArrives) {
    ASSERT_TRUE(dialog.AddReplyKeyword("[VERSION]"));
    OpenPort();
    dialog.show();
    AskReceiverBeforeTheOpenEvent();
    EXPECT_EQ(dialog.names, (std::vector<std::string>{"[VERSION]", "[VERSION]"}));
}

TEST_F(CConfigureBaseDlgTest, AKeywordSubscribedJustAfterAPortOpensTakesItsReplies) {
    dialog.show();
    OpenPort();
    EXPECT_TRUE(dialog.SubscribeKeyword("[VERSION]"));
    AskReceiverBeforeTheOpenEvent();
    EXPECT_EQ(dialog.names, (std::vector<std::string>{"[VERSION]", "[VERSION]"}));
}

TEST_F(CConfigureBaseDlgTest, HidingDropsTheKeywordsSubscribedWhileVisible) {
    dialog.show();
    EXPECT_TRUE(dialog.SubscribeKeyword("[VERSION]")) << "no input is open";
    EXPECT_EQ(dialog.GetReplyKeywordCount(), 0);

    OpenPort();
    EXPECT_TRUE(dialog.SubscribeKeyword("[VERSION]"));
    EXPECT_TRUE(dialog.SubscribeKeyword("[VERSION]"));
    EXPECT_EQ(dialog.GetReplyKeywordCount(), 1);
    AskReceiver();
    EXPECT_EQ(dialog.names.size(), 2u);

    dialog.hide();
    dialog.names.clear();
    AskReceiver();
    EXPECT_TRUE(dialog.names.empty());
    dialog.show();
    AskReceiver();
    EXPECT_EQ(dialog.names.size(), 2u) << "listed, so the next show subscribes it again";
}

TEST_F(CConfigureBaseDlgTest, AHiddenDialogSubscribesNothingAndListsNothing) {
    OpenPort();
    EXPECT_TRUE(dialog.SubscribeKeyword("[VERSION]"));
    EXPECT_EQ(dialog.GetReplyKeywordCount(), 0);
    AskReceiver();
    EXPECT_TRUE(dialog.names.empty());

    dialog.show();
    AskReceiver();
    EXPECT_TRUE(dialog.names.empty()) << "not listed, so the show does not subscribe it";
}

TEST_F(CConfigureBaseDlgTest, RemovingAKeywordEndsItsPackets) {
    ASSERT_TRUE(dialog.AddReplyKeyword("[VERSION]"));
    ASSERT_TRUE(dialog.AddReplyKeyword("[PING]"));
    OpenPort();
    dialog.show();
    EXPECT_TRUE(dialog.RemoveReplyKeyword("[VERSION]"));
    EXPECT_FALSE(dialog.RemoveReplyKeyword("[VERSION]"));
    AskReceiver();
    EXPECT_EQ(dialog.names, std::vector<std::string>{"[PING]"});
}

TEST_F(CConfigureBaseDlgTest, KeywordListRules) {
    EXPECT_FALSE(dialog.AddReplyKeyword("["));
    EXPECT_TRUE(dialog.AddReplyKeyword("[OK]"));
    EXPECT_TRUE(dialog.AddReplyKeyword("[OK]"));
    EXPECT_EQ(dialog.GetReplyKeywordCount(), 2);
    EXPECT_EQ(dialog.GetReplyKeyword(1), "[OK]");
    EXPECT_EQ(dialog.GetReplyKeyword(2), "");
    EXPECT_EQ(dialog.GetReplyKeyword(-1), "");
    EXPECT_FALSE(dialog.SubscribeKeyword("X"));
}

TEST_F(CConfigureBaseDlgTest, APacketPostedToTheWindowItselfIsFreedAndNotHandedOn) {
    ASSERT_TRUE(dialog.AddReplyKeyword("ALL"));
    dialog.show();
    bool freed = false;
    ASSERT_TRUE(router.Router().PostMessage(dialog.Window(), WM_FLEXIO_PACKET, 0, 0,
                                            std::make_unique<WatchedPacket>(&freed)));
    router.Router().Drain();
    EXPECT_TRUE(freed);
    EXPECT_TRUE(dialog.names.empty()) << "packets come through the model only";
}

// Which of the model's packets a shown dialog is handed, by what it lists.
struct ListingCase {
    std::vector<std::string> keywords;
    std::vector<std::string> handedOn;
};

class CConfigureBaseDlgListingTest : public CConfigureBaseDlgTest,
                                     public ::testing::WithParamInterface<ListingCase> {};

TEST_P(CConfigureBaseDlgListingTest, EachListedPacketIsHandedOnOnce) {
    for (const std::string& keyword : GetParam().keywords) ASSERT_TRUE(dialog.AddReplyKeyword(keyword));
    dialog.show();
    for (const std::string line : {"[OK]PING\r\n", "[VERSION]RECEIVER,X,1\r\n", "[??]SETPOSITION\r\n"}) {
        const std::string name = line.substr(0, line.find(']') + 1);
        model.Take(name, 1, PACKET_ZEPH, line.data(), int(line.size()));
    }
    EXPECT_EQ(dialog.names, GetParam().handedOn);
}

INSTANTIATE_TEST_SUITE_P(Keywords, CConfigureBaseDlgListingTest,
                         ::testing::Values(ListingCase{{}, {}}, ListingCase{{"[OK]"}, {"[OK]"}},
                                           ListingCase{{"[OK]", "[OK]"}, {"[OK]"}},
                                           ListingCase{{"[??]", "[VERSION]"}, {"[VERSION]", "[??]"}},
                                           ListingCase{{"[VERS"}, {}},
                                           ListingCase{{"ALL"}, {"[OK]", "[VERSION]", "[??]"}},
                                           ListingCase{{"ALL", "[OK]"}, {"[OK]", "[VERSION]", "[??]"}}));

TEST_F(CConfigureBaseDlgTest, AHiddenDialogIsHandedNothingAndAShownOneEachPacketOnce) {
    ASSERT_TRUE(dialog.AddReplyKeyword("[OK]"));
    const std::string line = "[OK]PING\r\n";
    const auto take = [&] { model.Take("[OK]", 1, PACKET_ZEPH, line.data(), int(line.size())); };
    take();
    EXPECT_TRUE(dialog.names.empty());
    dialog.show();
    dialog.show();
    take();
    EXPECT_EQ(dialog.names.size(), 1u) << "shown twice, still one observer";
    dialog.hide();
    take();
    EXPECT_EQ(dialog.names.size(), 1u);
}

TEST_F(CConfigureBaseDlgTest, APositionFrameComesDecodedByTheModel) {
    ASSERT_TRUE(dialog.AddReplyKeyword("[PVT1B]"));
    dialog.show();
    PvtFullValues values = SamplePvtFullValues();
    values.lat = 0.75;
    const std::string frame = BuildFrame("[PVT1B]", {2200, 1000, 0, 5}, PvtFullPayload(values));
    model.Take("[PVT1B]", 1, PACKET_ZEPH, frame.data(), int(frame.size()));
    EXPECT_EQ(dialog.latitudes, std::vector<double>{0.75});
}

TEST_F(CConfigureBaseDlgTest, SendingNeedsAnOpenInput) {
    EXPECT_FALSE(dialog.SendCommand("[PING]\r\n"));
    OpenPort();
    EXPECT_TRUE(dialog.SendCommand("[PING]\r\n"));
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[PING]\r\n", kWaitMs));
    const char frame[] = "[VERSION]\r\n";
    EXPECT_TRUE(dialog.SendBytes(frame, int(sizeof frame - 1)));
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[VERSION]\r\n", kWaitMs));
}

TEST_F(CConfigureBaseDlgTest, TheTimerCarriesTheTemplateIdAndStopsAfterOneTickUnlessTold) {
    EXPECT_TRUE(dialog.StartTimer(5));
    EXPECT_EQ(dialog.m_nTimer, kTemplateId);
    dialog.OnTimer(kTemplateId + 1);
    EXPECT_TRUE(dialog.IsTimerRunning()) << "another timer's tick changes nothing";

    ASSERT_TRUE(PumpUntil([&] { return dialog.ticks > 0; }));
    EXPECT_EQ(dialog.ticks, 1);
    EXPECT_FALSE(dialog.IsTimerRunning());
    EXPECT_EQ(dialog.m_nTimer, 0u);

    dialog.m_bAutoStopTimer = false;
    dialog.StartTimer(5);
    EXPECT_TRUE(PumpUntil([&] { return dialog.ticks >= 3; }));
    EXPECT_TRUE(dialog.IsTimerRunning());
    dialog.StopTimer();
    EXPECT_FALSE(dialog.IsTimerRunning());
}

TEST_F(CConfigureBaseDlgTest, ShownDialogIsCentredOverItsParentAndKeepsItsMinimumSize) {
    QWidget parent;
    parent.setGeometry(100, 100, 800, 600);
    RecordingDialog child(kTemplateId, services, &parent);
    child.resize(200, 100);
    child.show();
    const QRect area = parent.frameGeometry();
    EXPECT_EQ(child.pos(), QPoint(area.left() + area.width() / 2 - 100, area.top() + area.height() / 2 - 50));
    child.resize(10, 10);
    EXPECT_GE(child.width(), CConfigureBaseDlg::kMinimumSize);
    EXPECT_GE(child.height(), CConfigureBaseDlg::kMinimumSize);
}

}  // namespace
