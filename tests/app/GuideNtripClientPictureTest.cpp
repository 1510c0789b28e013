// The NTRIP Client dialog as a user meets it: the caster's list read around the simulated
// receiver's position near Bern, the nearest mountpoint picked and two minutes of corrections
// received from a base 12 km away. TESSAVIEW_GUIDE_PICTURES keeps a picture of it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <chrono>
#include <memory>
#include <string>

#include "ntrip/qt/NtripStatusPane.h"
#include "message/Wgs84.h"
#include "platform/qt/DialogControl.h"
#include "tests/app/GuidePicture.h"
#include "tests/configqt/NtripClientDialogRig.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/sim/SimMovingFix.h"

namespace {

using namespace std::chrono_literals;
using Dialog = CConfigureNtripClientDlg;

// A national network's caster around Bern, in its own order.
const std::string kSwissCasterList =
    "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n"
    "STR;ZURI00CHE0;Zurich;RTCM "
    "3.3;1006(10),1077(1),1087(1),1097(1),1127(1);2;GPS+GLO+GAL+BDS;AGNES;CHE;47.38;8.54;"
    "0;0;sNTRIP;none;B;N;9600;\r\n"
    "STR;BIEL00CHE0;Biel/Bienne;RTCM "
    "3.3;1005(10),1074(1),1084(1),1094(1),1124(1);2;GPS+GLO+GAL+BDS;AGNES;CHE;47.14;"
    "7.25;0;0;sNTRIP;none;B;N;9600;\r\n"
    "STR;VRS_RTCM32;Switzerland network;RTCM "
    "3.2;1004(1),1012(1),1033(10);2;GPS+GLO+GAL+BDS;AGNES;CHE;46.80;8.20;1;1;"
    "sNTRIP;none;B;N;9600;\r\n"
    "STR;THUN00CHE0;Thun;RTCM "
    "3.2;1005(10),1074(1),1084(1),1094(1);2;GPS+GLO+GAL;AGNES;CHE;46.76;7.63;0;0;sNTRIP;none;"
    "B;N;9600;\r\n"
    "STR;BERN00CHE0;Bern;RTCM "
    "3.3;1005(10),1074(1),1084(1),1094(1),1124(1),1230(10);2;GPS+GLO+GAL+BDS;AGNES;CHE;47.06;"
    "7.45;0;0;sNTRIP;none;B;N;9600;\r\n"
    "STR;FRIB00CHE0;Fribourg;RTCM "
    "3.3;1005(10),1074(1),1084(1);2;GPS+GLO;AGNES;CHE;46.81;7.16;0;0;sNTRIP;none;B;N;"
    "9600;\r\n"
    "STR;SOLO00CHE0;Solothurn;RTCM "
    "3.2;1005(10),1074(1),1084(1),1094(1);2;GPS+GLO+GAL;AGNES;CHE;47.21;7.54;0;0;sNTRIP;"
    "none;B;N;9600;\r\n"
    "STR;LUZE00CHE0;Luzern;RTCM "
    "3.3;1005(10),1074(1),1084(1),1094(1),1124(1);2;GPS+GLO+GAL+BDS;AGNES;CHE;47.05;8.31;0;"
    "0;sNTRIP;none;B;N;9600;\r\n"
    "ENDSOURCETABLE\r\n";

// The rover's fix, 560 m up at the simulated position, is set on the rig before MakeDialog builds
// the dialog, and the mountpoint picked from the caster's list below is checked against that
// position.
TEST(GuideNtripClientPictureTest, TheNearestMountpointIsPickedAndItsCorrectionsAreCounted) {
    NtripClientDialogRig rig;
    rig.rover.fix = NtripRoverFix{};
    rig.rover.fix->position = {SimMovingFix::kLatitude, SimMovingFix::kLongitude, 560};
    rig.MakeDialog();
    Dialog& dialog = *rig.dialog;
    dialog.show();

    FindControl<QLineEdit>(dialog, Dialog::kHost)->setText(QStringLiteral("ntrip.example.ch"));
    FindControl<QLineEdit>(dialog, Dialog::kUser)->setText(QStringLiteral("surveyor"));
    FindControl<QLineEdit>(dialog, Dialog::kPassword)->setText(QStringLiteral("a-password"));
    // Get List only starts the request, so the test's list caster must then accept the connection
    // and deliver the source table before any row appears.
    FindControl<QPushButton>(dialog, Dialog::kGetList)->click();
    rig.listCaster.Connect();
    rig.listCaster.Deliver(kSwissCasterList);
    // Each of the eight STR lines becomes a row, the network entry VRS_RTCM32 included; the header
    // and ENDSOURCETABLE lines do not.
    ASSERT_EQ(FindControl<QTableWidget>(dialog, Dialog::kMountpointList)->rowCount(), 8);
    // Nobody typed the mountpoint: the dialog fills it from the list, and BERN00CHE0 at 47.06,
    // 7.45 is the expected choice for a rover near Bern, ahead of Solothurn, Biel, Thun and
    // Fribourg.
    ASSERT_EQ(FindControl<QLineEdit>(dialog, Dialog::kMountpoint)->text(), QStringLiteral("BERN00CHE0"));

    FindControl<QPushButton>(dialog, Dialog::kStart)->click();
    // The caster answers Start with an NTRIP 2.0 header of status 200 and content type gnss/data,
    // so every byte delivered after it is correction data.
    rig.caster.Connect();
    rig.caster.Deliver("HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\n\r\n");
    // The base 12 km north of the rover; a station position and biases every ten seconds, the four
    // systems' observations every second.
    const EcefPoint base =
        Wgs84::ToEcef({SimMovingFix::kLatitude + 12000 / 111195.0, SimMovingFix::kLongitude, 551});
    // The station frame is built once with station ID 2401 and the base's ECEF coordinates, then
    // resent every tenth second.
    const std::string station = Rtcm3Frame(Rtcm3StationPayload(2401, base.x, base.y, base.z));
    // 120 epochs: the station and 1230 frames go out at seconds 0, 10, …, 110, twelve times in
    // all. The four MSM frames go out every second, with second arguments 113, 116, 112 and 114
    // from 110 + msm % 7.
    for (int second = 0; second < 120; ++second) {
        std::string epoch;
        if (second % 10 == 0) epoch += station + Rtcm3MessageFrame(1230, 8);
        for (int msm : {1074, 1084, 1094, 1124}) epoch += Rtcm3MessageFrame(msm, 110 + msm % 7);
        rig.caster.Deliver(epoch);
        // The rig's clock moves one second per epoch, so the 120 deliveries span two minutes of
        // simulated time.
        rig.Pass(1s);
    }
    rig.clock.Advance(300ms);
    // Another 300 ms pass and the dialog's timer handler is called directly with kTemplateId, so
    // the status pane refreshes without waiting on a real timer.
    dialog.OnTimer(Dialog::kTemplateId);

    EXPECT_EQ(FindControl<QLabel>(dialog, NtripStatusPane::kState)->text(), QStringLiteral("Receiving"));
    EXPECT_EQ(FindControl<QLabel>(dialog, NtripStatusPane::kBaseDistance)->text(), QStringLiteral("12.0 km"));
    // Six message types were delivered: the station message, 1230, 1074, 1084, 1094 and 1124, one
    // row each.
    EXPECT_EQ(FindControl<QTableWidget>(dialog, NtripStatusPane::kMessages)->rowCount(), 6);
    SaveGuidePicture(dialog, QStringLiteral("ntrip-client.png"));
}

}  // namespace
