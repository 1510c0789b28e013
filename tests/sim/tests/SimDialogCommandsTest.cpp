// The simulated receiver's rows for the configuration dialogs, driven through the protocol.

#include <gtest/gtest.h>

#include <string>

#include "tests/sim/SimQuickStartCommands.h"
#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

// One command to send and the exact reply text expected for it.
struct Exchange {
    const char* sent;
    const char* reply;
};

// Exchanges run in order on one protocol, so a reply can depend on state left by the ones before;
// a failure prints the command that was sent.
void ExpectReplies(SimulatedReceiverProtocol& protocol, const std::vector<Exchange>& exchanges) {
    for (const Exchange& e : exchanges) EXPECT_EQ(protocol.Receive(e.sent), e.reply) << e.sent;
}

TEST(SimDialogCommandsTest, NavigationModesBatteryRadioAndPosition) {
    SimulatedReceiverProtocol protocol;
    // The GPS mode row accepts WAASEGNOS but refuses RTCM2, and its query then lists three modes
    // with WAASEGNOS on. A RADIO command with two fields is refused while the seven-field one is
    // taken, and its values then show in RADIOSTAT, which reported the radio off before.
    ExpectReplies(
        protocol,
        {
            {"[PRDGPSMODE]WAASEGNOS,ON\r\n", "[OK]PRDGPSMODE\r\n"},
            {"[PRDGPSMODE]RTCM2,ON\r\n", "[??]PRDGPSMODE\r\n"},
            {"[PRDGPSMODE]\r\n",
             "[PRDGPSMODE]HRQJV,OFF\r\n[PRDGPSMODE]RTCM1,ON\r\n[PRDGPSMODE]WAASEGNOS,ON\r\n"},
            {"[OUTPUT]BATSTAT,ONCE\r\n[PWALARMLVL]\r\n",
             "[OK]OUTPUT\r\n[BATSTAT]EXT,0,12.1,7.9,30,GOOD,8.0,-5,LOW\r\n[PWALARMLVL]0,7.1,7.2,7.3\r\n"},
            {"[OUTPUT]RADIOSTAT,ONCE\r\n", "[OK]OUTPUT\r\n[RADIOSTAT]Radio off\r\n"},
            {"[RADIO]ON,450.125\r\n", "[??]RADIO\r\n"},
            {"[RADIO]ON,450.125,500,-110.000000,12,12.5,1\r\n", "[OK]RADIO\r\n"},
            {"[OUTPUT]RADIOSTAT,ONCE\r\n",
             "[OK]OUTPUT\r\n[RADIOSTAT]-95dBm,450.125MHz,500mW,-110.000000dBm,12,V1.0,SN123,12.5kHz,1\r\n"},
            {"[SETPOSITION]\r\n", "[SETPOSITION]-33, 30, 0.0, 151, 15, 0.0, 42.5\r\n"},
        });
}

TEST(SimDialogCommandsTest, Profiles) {
    SimulatedReceiverProtocol protocol;
    // Profile replies put a space after the bracket, unlike the other rows. After saving and using
    // NEW, the query returns NEW. Deleting BASE a second time is refused, and DELETE with ALL
    // empties the list, which LISTNAME then shows as a bare [PROFILE].
    ExpectReplies(
        protocol,
        {
            {"[PROFILE]LISTNAME\r\n", "[PROFILE]\"BASE\",\"ROVER\"\r\n"},
            {"[PROFILE]OUTPUT,\"ROVER\"\r\n",
             "[OK] PROFILE\r\n[PROFILE_BEGIN]\r\n[OUTPUT]PVT1B,ONTIME,.2*0304\r\n[PROFILE_END]\r\n"},
            {"[PROFILE]OUTPUT,\"NOPE\"\r\n", "[??] PROFILE\r\n"},
            {"[PROFILE]SAVEAS,\"NEW\"\r\n", "[OK] PROFILE\r\n"},
            {"[USEPROFILE]\"NEW\"\r\n", "[OK] USEPROFILE\r\n"},
            {"[USEPROFILE]\r\n", "[USEPROFILE]\"NEW\"\r\n"},
            {"[USEPROFILE]\"GONE\"\r\n", "[??] USEPROFILE\r\n"},
            {"[PROFILE]DELETE,\"BASE\"\r\n", "[OK] PROFILE\r\n"},
            {"[PROFILE]DELETE,\"BASE\"\r\n", "[??] PROFILE\r\n"},
            {"[PROFILE]LISTNAME\r\n", "[PROFILE]\"NEW\",\"ROVER\"\r\n"},
            {"[PROFILE]DELETE,\"ALL\"\r\n", "[OK] PROFILE\r\n"},
            {"[PROFILE]LISTNAME\r\n", "[PROFILE]\r\n"},
        });
}

TEST(SimDialogCommandsTest, QuickStartFollowsItsScript) {
    SimulatedReceiverProtocol protocol;
    // The script's lines are the replies to successive status queries once a quick start has
    // begun.
    AddQuickStartCommands(protocol, {"1,20,0,0,0,0", "3,20,20,0,0,0"});
    // Before START, the query shows the script's first line. After START, each query takes the
    // next line, and the last line repeats once the script runs out. CANCEL is accepted and an
    // unknown action is refused.
    ExpectReplies(protocol,
                  {
                      {"[QJVQUICKSTART]\r\n", "[QJVQUICKSTART]1,20,0,0,0,0\r\n"},
                      {"[QJVQUICKSTART]START,1,2,3.0,4,5,6.0,7.0,ITRF\r\n", "[OK]QJVQUICKSTART\r\n"},
                      {"[QJVQUICKSTART]\r\n", "[QJVQUICKSTART]1,20,0,0,0,0\r\n"},
                      {"[QJVQUICKSTART]\r\n", "[QJVQUICKSTART]3,20,20,0,0,0\r\n"},
                      {"[QJVQUICKSTART]\r\n", "[QJVQUICKSTART]3,20,20,0,0,0\r\n"},
                      {"[QJVQUICKSTART]CANCEL\r\n", "[OK]QJVQUICKSTART\r\n"},
                      {"[QJVQUICKSTART]JUMP\r\n", "[??]QJVQUICKSTART\r\n"},
                  });
}

}  // namespace
