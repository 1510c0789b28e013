// The NTRIP client dialog over a real session and sourcetable fetch, with the caster played by
// scripted transports on a fake clock, a keyring in a map and the profile in an INI file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <chrono>
#include <memory>
#include <string>

#include "ntrip/qt/NtripStatusPane.h"
#include "ntrip/NtripRequest.h"
#include "message/Wgs84.h"
#include "platform/qt/DialogControl.h"
#include "tests/configqt/NtripClientDialogRig.h"
#include "tests/ntrip/Rtcm3TestFrames.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

using namespace std::chrono_literals;
using Dialog = CConfigureNtripClientDlg;
using Pane = NtripStatusPane;

const std::string kIcyAnswer = "ICY 200 OK\r\n";
const GeodeticPosition kBern{46.948, 7.4474, 560};

// Around the rover: NEAR needs a GGA; one gives no position.
const std::string kCasterList =
    "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n"
    "STR;FAR;Far away;RTCM 3.2;1005(10),1074(1);2;GPS+GLO;CH;CHE;47.95;7.45;0;0;g;none;B;N;5000;\r\n"
    "STR;NOPOS;No position;RTCM 3;1004(1);2;GPS;CH;CHE;0.00;0.00;1;1;g;none;B;N;5000;\r\n"
    "STR;NEAR;Bern;RTCM 3.3;1005(10),1074(1);2;GPS+GLO+GAL+BDS;CH;CHE;46.96;7.45;1;0;g;none;B;N;5000;\r\n"
    "STR;MID;<b>Thun</b>;RTCM 3.2;1005(10),1074(1);1;GPS;CH;CHE;46.76;7.63;0;0;g;none;B;N;5000;\r\n"
    "ENDSOURCETABLE\r\n";

class NtripClientDialogTest : public ::testing::Test, protected NtripClientDialogRig {
  protected:
    // The user works the dialog shown.
    void SetUp() override {
        MakeDialog();
        dialog->show();
    }

    template <typename Widget>
    Widget* Control(int id) const {
        Widget* widget = FindControl<Widget>(*dialog, id);
        EXPECT_NE(widget, nullptr) << id;
        return widget;
    }
    QString Shown(int id) const { return Control<QLabel>(id)->text(); }
    QString Field(int id) const { return Control<QLineEdit>(id)->text(); }
    void Type(int id, const QString& text) const { Control<QLineEdit>(id)->setText(text); }
    void Press(int id) const { Control<QPushButton>(id)->click(); }
    void FillCaster() const {
        Type(Dialog::kHost, QStringLiteral("caster.example.org"));
        Type(Dialog::kPort, QStringLiteral("2101"));
        Type(Dialog::kUser, QStringLiteral("rover"));
        Type(Dialog::kPassword, QStringLiteral("s3cretPW"));
        Type(Dialog::kMountpoint, QStringLiteral("MOUNT"));
    }
    std::string ProfileFile() const {
        QFile file(profile.FilePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().toStdString();
    }
    std::vector<std::string> ListedNames() const {
        std::vector<std::string> names;
        auto* list = Control<QTableWidget>(Dialog::kMountpointList);
        for (int row = 0; row < list->rowCount(); ++row)
            names.push_back(list->item(row, NtripMountpointTable::kMountpoint)->text().toStdString());
        return names;
    }
    void GetList() {
        Press(Dialog::kGetList);
        ASSERT_TRUE(listCaster.IsOpen());
        listCaster.Connect();
        listCaster.Deliver(kCasterList);
    }
    // The first two widgets of a box drawn over each other or past its edge; empty when none is.
    std::string OverlapInBoxes() const {
        for (const QGroupBox* box : dialog->findChildren<QGroupBox*>()) {
            QList<QWidget*> shown;
            for (QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                if (child->isVisibleTo(box)) shown.append(child);
            for (qsizetype i = 0; i < shown.size(); ++i) {
                const QRect at = shown[i]->geometry();
                const std::string name = box->title().toStdString() + "/" +
                                         shown[i]->metaObject()->className() + " " +
                                         shown[i]->objectName().toStdString();
                if (!box->rect().contains(at)) return name + " leaves its box";
                for (qsizetype j = i + 1; j < shown.size(); ++j)
                    if (at.intersects(shown[j]->geometry()))
                        return name + " overlaps " + shown[j]->metaObject()->className() + " " +
                               shown[j]->objectName().toStdString();
            }
        }
        return "";
    }
    // The caster and mountpoint a client started elsewhere runs with.
    static NtripClientSettings ElsewhereSettings() {
        NtripClientSettings settings;
        settings.caster = {"other.example.net", 2102, true, "cli-user", "cli-secret"};
        settings.mountpoint = "CLIMOUNT";
        settings.version = 1;
        settings.sendGga = true;
        settings.ggaIntervalS = 30;
        return settings;
    }
    void ExpectElsewhereSettingsShown() const {
        EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("other.example.net"));
        EXPECT_EQ(Field(Dialog::kPort), QStringLiteral("2102"));
        EXPECT_TRUE(Control<QCheckBox>(Dialog::kTls)->isChecked());
        EXPECT_EQ(Field(Dialog::kUser), QStringLiteral("cli-user"));
        EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("cli-secret"));
        EXPECT_EQ(Control<QComboBox>(Dialog::kVersion)->currentData().toInt(), 1);
        EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("CLIMOUNT"));
        EXPECT_TRUE(Control<QCheckBox>(Dialog::kSendGga)->isChecked());
        EXPECT_EQ(Field(Dialog::kGgaInterval), QStringLiteral("30"));
    }
};

TEST_F(NtripClientDialogTest, StartsStoppedWithTheDefaultsAndTheStartButtonOnly) {
    EXPECT_EQ(Field(Dialog::kPort), QStringLiteral("2101"));
    EXPECT_EQ(Control<QComboBox>(Dialog::kVersion)->currentData().toInt(), 2);
    EXPECT_EQ(Field(Dialog::kGgaInterval), QStringLiteral("10"));
    EXPECT_EQ(Control<QLineEdit>(Dialog::kPassword)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(Control<QRadioButton>(Dialog::kUseReceiverPosition)->isChecked());
    EXPECT_EQ(Shown(Pane::kState), QStringLiteral("Stopped"));
    EXPECT_TRUE(Control<QPushButton>(Dialog::kStart)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(Dialog::kStop)->isEnabled());
    EXPECT_EQ(secrets.reads, 0) << "nothing remembered, nothing asked";
}

TEST_F(NtripClientDialogTest, StartAsksForTheTypedMountpointAndTheStatusFollowsTheStream) {
    FillCaster();
    Type(Dialog::kMountpoint, QStringLiteral(" BERN00CHE0 "));
    Control<QComboBox>(Dialog::kVersion)->setCurrentIndex(1);  // 1.0
    rover.fix = NtripRoverFix{};
    rover.fix->position = kBern;
    Press(Dialog::kStart);
    ASSERT_EQ(caster.Opens().size(), 1u);
    EXPECT_EQ(caster.Opens()[0].host, "caster.example.org");
    EXPECT_EQ(caster.Opens()[0].port, 2101);
    EXPECT_FALSE(caster.Opens()[0].tls);
    EXPECT_EQ(Shown(Pane::kState), QStringLiteral("Connecting"));
    EXPECT_FALSE(Control<QPushButton>(Dialog::kStart)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(Dialog::kStop)->isEnabled());
    caster.Connect();
    NtripCaster expected{"caster.example.org", 2101, false, "rover", "s3cretPW"};
    EXPECT_EQ(caster.Sent(), NtripRequest::ForStream(expected, "BERN00CHE0", 1, ""));

    // A base 12 km north of the rover.
    const EcefPoint base = Wgs84::ToEcef({kBern.latitudeDeg + 12000 / 111195.0, kBern.longitudeDeg, 560});
    const std::string station = Rtcm3Frame(Rtcm3StationPayload(17, base.x, base.y, base.z));
    const std::string msm = Rtcm3MessageFrame(1074, 100);
    std::string broken = Rtcm3MessageFrame(1084, 60);
    broken[20] = static_cast<char>(broken[20] ^ 1);
    const std::string stream = station + msm + msm + broken + Rtcm3MessageFrame(1230, 10);
    caster.Deliver(kIcyAnswer + stream);
    Pass(1s);

    EXPECT_EQ(Shown(Pane::kState), QStringLiteral("Receiving"));
    EXPECT_EQ(Shown(Pane::kBytes).toStdString(), std::to_string(stream.size()) + " bytes");
    EXPECT_EQ(Shown(Pane::kBrokenFrames), QStringLiteral("1"));
    EXPECT_EQ(Shown(Pane::kBaseDistance), QStringLiteral("12.0 km"));
    EXPECT_TRUE(Shown(Pane::kBasePosition).startsWith(QStringLiteral("47.055")))
        << Shown(Pane::kBasePosition).toStdString();
    auto* messages = Control<QTableWidget>(Pane::kMessages);
    ASSERT_EQ(messages->rowCount(), 3);
    const char* rows[][3] = {{"1005", "Station position", "1"},
                             {"1074", "GPS MSM4", "2"},
                             {"1230", "GLONASS code-phase biases", "1"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(messages->item(row, column)->text().toStdString(), rows[row][column])
                << row << "," << column;
    EXPECT_EQ(receiver.All(), station + msm + msm + Rtcm3MessageFrame(1230, 10))
        << "the broken frame is dropped";

    Press(Dialog::kStop);
    EXPECT_EQ(Shown(Pane::kState), QStringLiteral("Stopped"));
    EXPECT_FALSE(caster.IsOpen());
    EXPECT_TRUE(Control<QPushButton>(Dialog::kStart)->isEnabled());
}

TEST_F(NtripClientDialogTest, TheAgeOfTheLastDataCountsOnTheSessionClockEachSecond) {
    FillCaster();
    Press(Dialog::kStart);
    caster.Connect();
    caster.Deliver("HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\n\r\n" +
                   Rtcm3MessageFrame(1074, 50));
    Pass(250ms);
    ASSERT_EQ(Shown(Pane::kState), QStringLiteral("Receiving"));
    EXPECT_EQ(Shown(Pane::kAge), QStringLiteral("0.2 s"));
    // No data and no session tick: only the dialog's second tick moves the age on.
    clock.Advance(4s);
    EXPECT_EQ(Shown(Pane::kAge), QStringLiteral("0.2 s"));
    dialog->OnTimer(Dialog::kTemplateId);
    EXPECT_EQ(Shown(Pane::kAge), QStringLiteral("4.2 s"));
}

TEST_F(NtripClientDialogTest, AHiddenDialogLeavesItsPaneAloneAndShowsTheStatusOfNowWhenShown) {
    FillCaster();
    Press(Dialog::kStart);
    dialog->hide();
    caster.Connect();
    caster.Deliver("HTTP/1.1 200 OK\r\nNtrip-Version: Ntrip/2.0\r\nContent-Type: gnss/data\r\n\r\n" +
                   Rtcm3MessageFrame(1074, 50));
    Pass(250ms);
    EXPECT_EQ(Shown(Pane::kState), QStringLiteral("Connecting"));
    EXPECT_FALSE(Control<QPushButton>(Dialog::kStart)->isEnabled()) << "the buttons follow the session";
    dialog->show();
    EXPECT_EQ(Shown(Pane::kState), QStringLiteral("Receiving"));
    EXPECT_EQ(Shown(Pane::kBytes), QStringLiteral("56 bytes"));
}

TEST_F(NtripClientDialogTest, AWrongPasswordFailsWithTheCastersVerdictAndNoRetry) {
    FillCaster();
    Press(Dialog::kStart);
    caster.Connect();
    caster.Deliver("HTTP/1.1 401 Unauthorized\r\n\r\n");
    EXPECT_EQ(Shown(Pane::kState), QStringLiteral("Failed"));
    EXPECT_EQ(Shown(Pane::kLastError), QStringLiteral("wrong user or password"));
    EXPECT_TRUE(Control<QPushButton>(Dialog::kStart)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(Dialog::kStop)->isEnabled());
    Pass(70s);
    EXPECT_EQ(caster.Opens().size(), 1u);
    EXPECT_FALSE(Shown(Pane::kLastError).contains(QStringLiteral("s3cretPW")));
}

TEST_F(NtripClientDialogTest, AStartTheSessionRefusesSaysWhyOnceAndOpensNothing) {
    receiver.canTake = false;
    FillCaster();
    Press(Dialog::kStart);
    EXPECT_TRUE(caster.Opens().empty());
    EXPECT_EQ(Shown(Dialog::kStartNote), QStringLiteral("corrections need a connected receiver"))
        << "nothing plays, so no playback is named";
    EXPECT_EQ(Shown(Dialog::kStartNote).toStdString(), session.Status().lastError);
    EXPECT_FALSE(Control<QLabel>(Dialog::kStartNote)->isHidden());
    EXPECT_EQ(Shown(Pane::kLastError), QString()) << "said beside the button only";
    EXPECT_TRUE(Control<QPushButton>(Dialog::kStart)->isEnabled());

    // A run's own error is the pane's.
    receiver.canTake = true;
    Press(Dialog::kStart);
    caster.Connect();
    caster.Deliver("HTTP/1.1 401 Unauthorized\r\n\r\n");
    EXPECT_EQ(Shown(Pane::kLastError), QStringLiteral("wrong user or password"));
}

TEST_F(NtripClientDialogTest, NotesThatAppearGrowTheDialogAndNoRowsOverlap) {
    rover.fix = NtripRoverFix{};
    rover.fix->position = kBern;
    FillCaster();
    GetList();
    ASSERT_TRUE(PumpUntil([&] { return OverlapInBoxes().empty(); })) << OverlapInBoxes();
    const int heightBefore = dialog->height();

    // The keyring's note, a refused login and then a refused start, all shown together.
    secrets.failure = "the desktop's keyring is not available (no keyring service is running)";
    Control<QCheckBox>(Dialog::kRememberPassword)->setChecked(true);
    Press(Dialog::kStart);
    caster.Connect();
    caster.Deliver("HTTP/1.1 401 Unauthorized\r\n\r\n");
    receiver.canTake = false;
    Press(Dialog::kStart);
    ASSERT_FALSE(Control<QLabel>(Dialog::kKeyringNote)->isHidden());
    ASSERT_FALSE(Control<QLabel>(Dialog::kStartNote)->isHidden());
    EXPECT_TRUE(PumpUntil([&] { return OverlapInBoxes().empty() && dialog->height() > heightBefore; }))
        << OverlapInBoxes() << " at a height of " << dialog->height();
    auto* list = Control<QTableWidget>(Dialog::kMountpointList);
    EXPECT_LE(list->mapTo(dialog.get(), list->rect().bottomLeft()).y(),
              Control<QLineEdit>(Dialog::kMountpoint)->mapTo(dialog.get(), QPoint(0, 0)).y());
    const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
    if (!folder.isEmpty()) dialog->grab().save(folder + QStringLiteral("/ntrip-client-notes.png"));
}

// A refused login fills "Last error": the mountpoint row stays below the list, inside its box,
// then after a start that works and in the dialog opened again.
TEST_F(NtripClientDialogTest, ARefusedLoginLeavesTheMountpointRowBelowTheList) {
    rover.fix = NtripRoverFix{};
    rover.fix->position = kBern;
    FillCaster();
    GetList();
    const auto mountRowClear = [this](const char* when) {
        auto* list = Control<QTableWidget>(Dialog::kMountpointList);
        const int listBottom = list->mapTo(dialog.get(), list->rect().bottomLeft()).y();
        for (const int id : {Dialog::kMountpoint, Dialog::kSendGga, Dialog::kGgaInterval}) {
            QWidget* field = Control<QWidget>(id);
            EXPECT_GT(field->mapTo(dialog.get(), QPoint(0, 0)).y(), listBottom) << when << ": control " << id;
        }
        EXPECT_EQ(OverlapInBoxes(), "") << when;
        auto* error = Control<QLabel>(Pane::kLastError);
        EXPECT_LE(error->sizeHint().height(), 2 * error->fontMetrics().height()) << when << ": one line";
    };
    Press(Dialog::kStart);
    caster.Connect();
    caster.Deliver("HTTP/1.1 401 Unauthorized\r\n\r\n");
    ASSERT_EQ(Shown(Pane::kLastError), QStringLiteral("wrong user or password"));
    EXPECT_EQ(Control<QLabel>(Pane::kLastError)->toolTip(), QStringLiteral("wrong user or password"));
    PumpEvents();
    mountRowClear("after the refused login");
    const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
    if (!folder.isEmpty()) dialog->grab().save(folder + QStringLiteral("/ntrip-client-refused.png"));

    Press(Dialog::kStart);
    caster.Connect();
    caster.Deliver(kIcyAnswer);
    PumpEvents();
    mountRowClear("after a start that works");
    dialog->hide();
    MakeDialog();
    dialog->show();
    PumpEvents();
    mountRowClear("opened again");
}

struct NtripDialogFieldFault {
    const char* what;
    int field;
    const char* text;
};

TEST_F(NtripClientDialogTest, AFieldAtFaultIsNamedAndTakesTheCursorAndNothingStarts) {
    const NtripDialogFieldFault faults[] = {
        {"no host", Dialog::kHost, ""},
        {"a host with a blank", Dialog::kHost, "caster example.org"},
        {"port out of range", Dialog::kPort, "70000"},
        {"no mountpoint", Dialog::kMountpoint, ""},
        {"interval of zero", Dialog::kGgaInterval, "0"},
    };
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    for (const NtripDialogFieldFault& fault : faults) {
        FillCaster();
        Type(Dialog::kGgaInterval, QStringLiteral("10"));
        Type(fault.field, QString::fromLatin1(fault.text));
        Press(Dialog::kStart);
        EXPECT_TRUE(caster.Opens().empty()) << fault.what;
        EXPECT_FALSE(Shown(Dialog::kStartNote).isEmpty()) << fault.what;
        EXPECT_TRUE(PumpUntil([&] { return Control<QLineEdit>(fault.field)->hasFocus(); })) << fault.what;
    }
    // A typed position that is no position, when it is the one to use.
    FillCaster();
    Type(Dialog::kGgaInterval, QStringLiteral("10"));
    Control<QRadioButton>(Dialog::kUseTypedPosition)->setChecked(true);
    Type(Dialog::kLatitude, QStringLiteral("46.9"));
    Type(Dialog::kLongitude, QStringLiteral("7.4"));
    Type(Dialog::kHeight, QStringLiteral("inf"));
    Press(Dialog::kStart);
    EXPECT_TRUE(caster.Opens().empty());
    EXPECT_TRUE(Shown(Dialog::kStartNote).contains(QStringLiteral("position")));
}

TEST_F(NtripClientDialogTest, ATypedPositionIsTheOneTheGgaReports) {
    FillCaster();
    Control<QCheckBox>(Dialog::kSendGga)->setChecked(true);
    Control<QRadioButton>(Dialog::kUseTypedPosition)->setChecked(true);
    Type(Dialog::kLatitude, QStringLiteral("-33.5"));
    Type(Dialog::kLongitude, QStringLiteral("151.25"));
    Type(Dialog::kHeight, QStringLiteral("40"));
    // The receiver's own position is elsewhere.
    rover.fix = NtripRoverFix{};
    rover.fix->position = kBern;
    Press(Dialog::kStart);
    caster.Connect();
    EXPECT_NE(caster.Sent().find("3330.000000,S,15115.000000,E"), std::string::npos) << caster.Sent();
}

TEST_F(NtripClientDialogTest, ThePasswordGoesToTheKeyringAndNeverToTheProfile) {
    FillCaster();
    Control<QCheckBox>(Dialog::kRememberPassword)->setChecked(true);
    Control<QCheckBox>(Dialog::kSendGga)->setChecked(true);
    Press(Dialog::kStart);
    const std::string stored = ProfileFile();
    EXPECT_NE(stored.find("[NtripClient]"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Host=caster.example.org"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Mountpoint=MOUNT"), std::string::npos) << stored;
    EXPECT_NE(stored.find("RememberPassword=1"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("s3cretPW"), std::string::npos) << stored;
    ASSERT_EQ(secrets.secrets.size(), 1u);
    EXPECT_EQ(secrets.secrets.begin()->second, "s3cretPW");

    // The next dialog has it all back, the password from the keyring.
    Press(Dialog::kStop);
    MakeDialog();
    EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("caster.example.org"));
    EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("MOUNT"));
    EXPECT_TRUE(Control<QCheckBox>(Dialog::kSendGga)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(Dialog::kRememberPassword)->isChecked());
    EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("s3cretPW"));
    EXPECT_TRUE(Control<QLabel>(Dialog::kKeyringNote)->isHidden());

    // Another user: the keyring keeps the new one only.
    Type(Dialog::kUser, QStringLiteral("rover2"));
    Type(Dialog::kPassword, QStringLiteral("second"));
    Press(Dialog::kStart);
    Press(Dialog::kStop);
    ASSERT_EQ(secrets.secrets.size(), 1u);
    EXPECT_EQ(secrets.secrets.begin()->second, "second");

    // Unticked: the keyring forgets it.
    Control<QCheckBox>(Dialog::kRememberPassword)->setChecked(false);
    Press(Dialog::kStart);
    EXPECT_TRUE(secrets.secrets.empty());
    EXPECT_EQ(ProfileFile().find("s3cretPW"), std::string::npos);
}

TEST_F(NtripClientDialogTest, AKeyringThatDoesNotAnswerLeavesThePasswordToTheUserAndSaysWhy) {
    FillCaster();
    Control<QCheckBox>(Dialog::kRememberPassword)->setChecked(true);
    Press(Dialog::kStart);
    Press(Dialog::kStop);
    // As the desktop's keyring store words it.
    secrets.failure = "the desktop's keyring is not available (no answer)";
    MakeDialog();
    dialog->show();
    QApplication::setActiveWindow(dialog.get());
    EXPECT_EQ(Field(Dialog::kPassword), QString());
    EXPECT_EQ(Shown(Dialog::kKeyringNote),
              QStringLiteral("The desktop's keyring is not available (no answer); enter the password."));
    EXPECT_FALSE(Control<QLabel>(Dialog::kKeyringNote)->isHidden());
    EXPECT_TRUE(PumpUntil([&] { return Control<QLineEdit>(Dialog::kPassword)->hasFocus(); }));
}

TEST_F(NtripClientDialogTest, AKeyringAnswerThatComesLateFillsOnlyAnEmptyFieldAndOnlyOfALiveDialog) {
    secrets.secrets[NtripClientSettingsStore::PasswordKey({"caster.example.org", 2101, false, "rover", ""})] =
        "kept";
    FillCaster();
    Control<QCheckBox>(Dialog::kRememberPassword)->setChecked(true);
    Press(Dialog::kStart);
    Press(Dialog::kStop);
    secrets.holdAnswers = true;
    MakeDialog();
    EXPECT_EQ(Field(Dialog::kPassword), QString());
    secrets.AnswerHeld();
    EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("s3cretPW"));

    // A password typed before the answer stays.
    MakeDialog();
    Type(Dialog::kPassword, QStringLiteral("typed"));
    secrets.AnswerHeld();
    EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("typed"));

    // The dialog is gone before the keyring answers.
    MakeDialog();
    dialog.reset();
    secrets.AnswerHeld();
}

TEST_F(NtripClientDialogTest, GetListSortsTheMountpointsByDistanceAndPicksTheNearest) {
    rover.fix = NtripRoverFix{};
    rover.fix->position = kBern;
    FillCaster();
    Type(Dialog::kMountpoint, QString());
    GetList();
    EXPECT_EQ(listCaster.Sent(),
              NtripRequest::ForSourcetable({"caster.example.org", 2101, false, "rover", "s3cretPW"}, 2));
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"NEAR", "MID", "FAR", "NOPOS"}));
    auto* list = Control<QTableWidget>(Dialog::kMountpointList);
    ASSERT_EQ(list->selectedItems().size(), NtripMountpointTable::kColumnCount);
    EXPECT_EQ(list->selectedItems().front()->row(), 0);
    EXPECT_EQ(Shown(Dialog::kListNote), QStringLiteral("Nearest: NEAR, 1.3 km"));
    EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("NEAR"));
    EXPECT_TRUE(Control<QCheckBox>(Dialog::kSendGga)->isChecked()) << "NEAR needs the rover's position";
    // The caster's words are shown as they are.
    EXPECT_EQ(list->item(1, NtripMountpointTable::kIdentifier)->text(), QStringLiteral("<b>Thun</b>"));
    EXPECT_EQ(list->item(0, NtripMountpointTable::kGga)->text(), QStringLiteral("yes"));

    // Picking another fills the field; the mountpoint's format goes to the session.
    list->selectRow(2);
    EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("FAR"));
    Press(Dialog::kStart);
    caster.Connect();
    EXPECT_NE(caster.Sent().find("GET /FAR "), std::string::npos) << caster.Sent();
}

TEST_F(NtripClientDialogTest, WithoutAReceiverPositionTheListKeepsTheCastersOrderAndSaysSo) {
    FillCaster();
    GetList();
    EXPECT_EQ(ListedNames(), (std::vector<std::string>{"FAR", "NOPOS", "NEAR", "MID"}));
    EXPECT_TRUE(Control<QTableWidget>(Dialog::kMountpointList)->selectedItems().empty());
    EXPECT_EQ(Shown(Dialog::kListNote),
              QStringLiteral("The receiver has no position yet: the list is in the caster's order."));
    EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("MOUNT")) << "nothing picked, the typed one stays";
    EXPECT_FALSE(Control<QCheckBox>(Dialog::kSendGga)->isChecked());
}

TEST_F(NtripClientDialogTest, AListThatCannotBeReadSaysWhyAndGetListWorksAgain) {
    FillCaster();
    Press(Dialog::kGetList);
    EXPECT_FALSE(Control<QPushButton>(Dialog::kGetList)->isEnabled());
    listCaster.Connect();
    listCaster.Deliver("HTTP/1.1 401 Unauthorized\r\n\r\n");
    EXPECT_EQ(Shown(Dialog::kListNote), QStringLiteral("The list could not be read: wrong user or password"));
    EXPECT_TRUE(Control<QPushButton>(Dialog::kGetList)->isEnabled());
    EXPECT_EQ(Control<QTableWidget>(Dialog::kMountpointList)->rowCount(), 0);

    // Closing the dialog with a list under way cancels it.
    Press(Dialog::kGetList);
    EXPECT_TRUE(fetch.IsRunning());
    dialog.reset();
    EXPECT_FALSE(fetch.IsRunning());
    listCaster.Connect();
    listCaster.Deliver(kCasterList);
}

TEST_F(NtripClientDialogTest, AnAddressPastedIntoTheHostFillsTheFields) {
    Type(Dialog::kPassword, QStringLiteral("before"));
    Type(Dialog::kHost, QStringLiteral(" ntrips://alice@caster.example.net:443/VRS32 "));
    emit Control<QLineEdit>(Dialog::kHost)->editingFinished();
    EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("caster.example.net"));
    EXPECT_EQ(Field(Dialog::kPort), QStringLiteral("443"));
    EXPECT_TRUE(Control<QCheckBox>(Dialog::kTls)->isChecked());
    EXPECT_EQ(Field(Dialog::kUser), QStringLiteral("alice"));
    EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("before")) << "an address without a password keeps it";
    EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("VRS32"));

    Type(Dialog::kHost, QStringLiteral("ntrip://bob:pw@caster.example.org/"));
    emit Control<QLineEdit>(Dialog::kHost)->editingFinished();
    EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("ntrip://bob@caster.example.org/"))
        << "no mountpoint: not taken, but the password is";
    EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("pw"));
    EXPECT_FALSE(Shown(Dialog::kStartNote).isEmpty());
    EXPECT_FALSE(Shown(Dialog::kStartNote).contains(QStringLiteral("pw@")));
}

TEST_F(NtripClientDialogTest, Port443TicksTls) {
    auto* port = Control<QLineEdit>(Dialog::kPort);
    port->setText(QString());
    EXPECT_FALSE(Control<QCheckBox>(Dialog::kTls)->isChecked());
    // As typed: the text changes, then the edit is told.
    port->setText(QStringLiteral("443"));
    emit port->textEdited(port->text());
    EXPECT_TRUE(Control<QCheckBox>(Dialog::kTls)->isChecked());
}

TEST_F(NtripClientDialogTest, AClientStartedElsewhereIsTheOneTheFieldsShow) {
    rover.fix = NtripRoverFix{};
    rover.fix->position = kBern;
    FillCaster();
    Press(Dialog::kStart);
    Press(Dialog::kStop);
    // The program's start, with the dialog made hidden before it, as at start-up.
    MakeDialog();
    ASSERT_TRUE(session.Start(ElsewhereSettings()));
    dialog->show();
    ExpectElsewhereSettingsShown();
    EXPECT_EQ(Control<QLineEdit>(Dialog::kPassword)->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(Control<QPushButton>(Dialog::kStart)->isEnabled());

    // Started while the dialog is open.
    session.Stop();
    MakeDialog();
    dialog->show();
    EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("caster.example.org")) << "stopped: the stored profile";
    ASSERT_TRUE(session.Start(ElsewhereSettings()));
    ExpectElsewhereSettingsShown();

    // Stop, then Start from the dialog: the same client again.
    Press(Dialog::kStop);
    const size_t opened = caster.Opens().size();
    Press(Dialog::kStart);
    ASSERT_EQ(caster.Opens().size(), opened + 1);
    EXPECT_EQ(caster.Opens().back().host, "other.example.net");
    EXPECT_EQ(caster.Opens().back().port, 2102);
}

TEST_F(NtripClientDialogTest, APastedAddressFillsTheFieldsAtOnceWithThePasswordMasked) {
    QApplication::clipboard()->setText(QStringLiteral("ntrip://bob:pa55word@caster.example.org:2102/VRS32"));
    auto* host = Control<QLineEdit>(Dialog::kHost);
    host->setFocus();
    host->paste();
    EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("caster.example.org")) << "no Tab needed";
    EXPECT_EQ(Field(Dialog::kPort), QStringLiteral("2102"));
    EXPECT_EQ(Field(Dialog::kUser), QStringLiteral("bob"));
    EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("pa55word"));
    EXPECT_EQ(Control<QLineEdit>(Dialog::kPassword)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("VRS32"));

    // Typed a key at a time, the address is taken only when the field is left.
    host->clear();
    const QString typed = QStringLiteral("ntrip://ann@caster.example.net/MOUNTPOINT");
    for (const QChar key : typed) host->insert(QString(key));
    EXPECT_EQ(Field(Dialog::kHost), typed);
    emit host->editingFinished();
    EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("caster.example.net"));
    EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("MOUNTPOINT"));
}

TEST_F(NtripClientDialogTest, AnAddressThatCannotBeReadLeavesNoPasswordInClear) {
    auto* host = Control<QLineEdit>(Dialog::kHost);
    QApplication::clipboard()->setText(QStringLiteral("ntrip://bob:pa55word@caster.example.org:99999/VRS32"));
    host->setFocus();
    host->paste();
    EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("ntrip://bob@caster.example.org:99999/VRS32"));
    EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("pa55word"));
    emit host->editingFinished();
    EXPECT_TRUE(Shown(Dialog::kStartNote).contains(QStringLiteral("could not be read")))
        << Shown(Dialog::kStartNote).toStdString();

    // Typed a key at a time, it is taken out when the field is left.
    host->clear();
    const QString typed = QStringLiteral("ntrip://ann:s3cret@caster.example.net");
    for (const QChar key : typed) host->insert(QString(key));
    emit host->editingFinished();
    EXPECT_EQ(Field(Dialog::kHost), QStringLiteral("ntrip://ann@caster.example.net"));
    EXPECT_EQ(Field(Dialog::kPassword), QStringLiteral("s3cret"));
}

TEST_F(NtripClientDialogTest, GetListKeepsAMountpointAlreadyChosenAndOnlyMarksTheNearest) {
    rover.fix = NtripRoverFix{};
    rover.fix->position = kBern;
    FillCaster();
    GetList();
    auto* list = Control<QTableWidget>(Dialog::kMountpointList);
    EXPECT_EQ(Field(Dialog::kMountpoint), QStringLiteral("MOUNT"));
    EXPECT_TRUE(list->selectedItems().empty());
    EXPECT_EQ(Shown(Dialog::kListNote), QStringLiteral("Nearest: NEAR, 1.3 km"));
    EXPECT_TRUE(list->item(0, NtripMountpointTable::kMountpoint)->font().bold());
    EXPECT_FALSE(list->item(1, NtripMountpointTable::kMountpoint)->font().bold());
    EXPECT_FALSE(Control<QCheckBox>(Dialog::kSendGga)->isChecked());
}

TEST_F(NtripClientDialogTest, AnotherHostOrPortClearsTheListOfTheCasterBefore) {
    for (const int field : {int(Dialog::kHost), int(Dialog::kPort)}) {
        FillCaster();
        GetList();
        ASSERT_EQ(Control<QTableWidget>(Dialog::kMountpointList)->rowCount(), 4);
        Type(field, field == Dialog::kHost ? QStringLiteral("other.example.net") : QStringLiteral("2102"));
        EXPECT_EQ(Control<QTableWidget>(Dialog::kMountpointList)->rowCount(), 0) << field;
        EXPECT_TRUE(Control<QLabel>(Dialog::kListNote)->isHidden()) << field;
    }
    // A list being read for the caster before is not shown for the new one.
    FillCaster();
    Press(Dialog::kGetList);
    ASSERT_TRUE(fetch.IsRunning());
    Type(Dialog::kHost, QStringLiteral("other.example.net"));
    EXPECT_FALSE(fetch.IsRunning());
    EXPECT_TRUE(Control<QPushButton>(Dialog::kGetList)->isEnabled());
    // The same caster typed again keeps its list.
    FillCaster();
    GetList();
    Type(Dialog::kHost, QStringLiteral(" caster.example.org"));
    EXPECT_EQ(Control<QTableWidget>(Dialog::kMountpointList)->rowCount(), 4);
}

TEST_F(NtripClientDialogTest, TheAgeOfTheLastDataStopsWithTheClient) {
    FillCaster();
    Press(Dialog::kStart);
    caster.Connect();
    caster.Deliver(kIcyAnswer + Rtcm3MessageFrame(1074, 20));
    Pass(2s);
    Press(Dialog::kStop);
    const QString atStop = Shown(Pane::kAge);
    EXPECT_EQ(atStop, QStringLiteral("2.0 s"));
    clock.Advance(45s);
    dialog->OnTimer(Dialog::kTemplateId);
    EXPECT_EQ(Shown(Pane::kAge), atStop);
    // Shown again later, it still reads as at the stop.
    dialog->hide();
    clock.Advance(10s);
    dialog->show();
    EXPECT_EQ(Shown(Pane::kAge), atStop);
}

}  // namespace
