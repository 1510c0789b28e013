/*
 * Drives each loader dialog (firmware, web pages, built-in geoid table and user geoid map) against
 * a simulated receiver store installed on the fixture's pseudo-terminal. It checks what lands in
 * the store, which message boxes were raised, and how the modal progress window stood at key
 * moments. Each test installs a simulated target, fills the dialog's controls, arms GuardModalRun
 * so a hung upload ends, then calls the dialog's start slot. Readings inside the modal loop are
 * taken either through the prompter's beforeAnswer hook, which runs when a box is raised, or
 * through BarAtLogLine, which polls the window's log. Parameterised suites feed malformed or
 * non-regular map files to the user-map dialog and expect refusal with nothing sent.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "loaders/BootLoadFunction.h"
#include "loaders/GeoidLoaderEngine.h"
#include "loaders/WebPageLoaderEngine.h"
#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "loaders/qt/CConfigureLoadGGM02Dlg.h"
#include "loaders/qt/CConfigureLoadGeoid99.h"
#include "loaders/qt/CConfigureLoadWebpagesDlg.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "loaders/tables/BuiltInGeoidTable.h"
#include "loaders/tables/GeoidTableData.h"
#include "loaders/tables/GeoidUserMap.h"
#include "tests/loadersqt/LoaderEndToEndFixture.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimBulkStore.h"
#include "tests/sim/SimWebStore.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/GeoidGridFile.h"
#include "tests/support/HeldWorkerThreads.h"
#include "tests/support/SRecordText.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/WidgetPicture.h"

namespace {

// Fixture that adds a boot-loader target to the shared end-to-end connection.
class LoaderDialogsEndToEndTest : public LoaderEndToEndFixture {
  protected:
    // The simulated receiver's boot loader, answering from now on.
    std::shared_ptr<SimBootLoaderTarget> InstallBootLoader() {
        auto target = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
        // Installing on the receiver's protocol makes the simulated receiver answer boot-loader
        // commands through this target. The pointer is returned so tests can script dropped or
        // refused replies and read what was programmed.
        SimBootLoaderTarget::Install(receiver.Protocol(), target);
        return target;
    }
};

// Current value of the progress window's bar. The cast assumes the kProgress control is a
// QProgressBar.
int BarOf(const CLoaderProgressDlg& progress) {
    return qobject_cast<QProgressBar*>(progress.Control(CLoaderProgressDlg::kProgress))->value();
}

// Watches the modal progress window of `owner`: the furthest the bar got, and, once the log holds
// `line`, the bar and the status line as they then stand (and a picture of the window, when
// named) before the window is closed as a user would.
class BarAtLogLine : public QObject {
  public:
    // QTimer fires from whichever event loop is running on its thread, so this 20 ms poll keeps
    // ticking inside the progress window's own modal loop. Each tick looks for the window among
    // the owner's children and, once its log holds line_, records the bar and the status, saves
    // the picture if one is named, and rejects the window.
    BarAtLogLine(QWidget& owner, QString line, QString picture = {})
        : line_(std::move(line)), picture_(std::move(picture)) {
        // The bar is followed from the window's first polish, before its upload starts.
        owner.installEventFilter(this);
        timer_.setParent(&owner);
        QObject::connect(&timer_, &QTimer::timeout, &owner, [this, &owner] {
            auto* progress = owner.findChild<CLoaderProgressDlg*>();
            // Before the progress window exists, or while its log lacks the line, the tick does
            // nothing and polling goes on.
            if (progress == nullptr || !progress->LogText().contains(line_)) return;
            // Stopping first means the reading and the reject happen once, even though the log
            // keeps the line on later ticks.
            timer_.stop();
            atLine_ = BarOf(*progress);
            statusAtLine_ = qobject_cast<QLabel*>(progress->Control(CLoaderProgressDlg::kStatus))->text();
            if (!picture_.isEmpty()) SaveWidgetPicture(*progress, picture_);
            // Rejecting ends the window's modal loop as a user's close would, so the blocking
            // start call returns.
            progress->reject();
        });
        timer_.start(20);
    }
    // Highest bar value seen since the window was polished, or 0 if the bar never moved.
    int Furthest() const { return furthest_; }
    // -1 while the line has not come.
    int AtLine() const { return atLine_; }
    const QString& StatusAtLine() const { return statusAtLine_; }

  protected:
    // Only the first polished CLoaderProgressDlg child is watched: watching_ stops a second polish
    // from connecting again. Connecting at polish time catches every valueChanged from the
    // upload's start, so furthest_ is a running maximum.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildPolished) {
            auto* progress = qobject_cast<CLoaderProgressDlg*>(static_cast<QChildEvent*>(event)->child());
            if (progress != nullptr && !watching_) {
                watching_ = true;
                QObject::connect(
                    qobject_cast<QProgressBar*>(progress->Control(CLoaderProgressDlg::kProgress)),
                    &QProgressBar::valueChanged, this,
                    [this](int value) { furthest_ = std::max(furthest_, value); });
            }
        }
        // The event is never swallowed; the window goes on being polished normally.
        return QObject::eventFilter(watched, event);
    }

  private:
    QString line_;
    QString picture_;
    QTimer timer_;
    bool watching_ = false;
    int furthest_ = 0;
    int atLine_ = -1;
    QString statusAtLine_;
};

// Shows the firmware dialog with the image and short buffers; true once it has found the receiver.
bool ShowWithImage(CConfigureLoadFirmwareDlg& dialog, const TempFile& image) {
    // The path and the "Short" buffer entry are set before show, so the dialog starts out with
    // them.
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadFirmwareDlg::kFileEdit))
        ->setText(QString::fromStdString(image.Path().string()));
    qobject_cast<QComboBox*>(dialog.Control(CConfigureLoadFirmwareDlg::kBufferList))->setCurrentText("Short");
    dialog.show();
    // Returns false if PumpUntil gives up before the dialog reports receiver port id 1.
    return PumpUntil([&] { return dialog.ReceiverPortId() == 1; });
}

// Shows the web-page dialog with the folder; true once it has found the receiver.
bool ShowWithFolder(CConfigureLoadWebpagesDlg& dialog, const std::string& folder) {
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadWebpagesDlg::kFolderEdit))
        ->setText(QString::fromStdString(folder));
    dialog.show();
    return PumpUntil([&] { return dialog.ReceiverPortId() == 1; });
}

// The image is an S0 header record followed by two blocks: 700 bytes from 0x8000 and 100 bytes
// from 0x9000.
TEST_F(LoaderDialogsEndToEndTest, AnImageThroughTheFirmwareDialogLandsInTheBootLoaderAtItsAddresses) {
    const std::shared_ptr<SimBootLoaderTarget> target = InstallBootLoader();
    TempFile image(SRecordText::S0("HDR") + SRecordText::Image(0x8000, 700, 32) +
                   SRecordText::Image(0x9000, 100, 20));

    CConfigureLoadFirmwareDlg dialog(services, loader.session, receiverPort, clock, nullptr);
    ASSERT_TRUE(ShowWithImage(dialog, image));

    // The end is told over the progress window with its whole log and a full bar.
    int barAtBox = -1;
    // beforeAnswer runs while the success box is up and the progress window is still open, so the
    // bar and the picture show the window as it stands at the end.
    prompter.beforeAnswer = [&] {
        if (auto* progress = dialog.findChild<CLoaderProgressDlg*>()) {
            barAtBox = BarOf(*progress);
            SaveWidgetPicture(*progress, QStringLiteral("loader-firmware-loaded.png"));
        }
    };
    // Armed before the blocking call: the give-up timer fires inside the modal loop that OnLoad
    // enters.
    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Load successfully!"});
    EXPECT_EQ(barAtBox, 100);
    EXPECT_FALSE(dialog.isVisible());
    std::map<uint32_t, uint8_t> expected;
    // Every programmed byte must equal SRecordText::PatternByte of its address, and no address
    // outside the two blocks may be programmed.
    for (uint32_t a = 0x8000; a < 0x8000 + 700; ++a) expected[a] = SRecordText::PatternByte(a);
    for (uint32_t a = 0x9000; a < 0x9000 + 100; ++a) expected[a] = SRecordText::PatternByte(a);
    EXPECT_EQ(target->Programmed(), expected);
    // The setup range runs from the lowest address, 0x8000, to the last byte written, 0x9000 + 99
    // = 0x9063.
    EXPECT_EQ(target->SetupLow(), 0x8000u);
    EXPECT_EQ(target->SetupHigh(), 0x9000u + 99);
}

TEST_F(LoaderDialogsEndToEndTest, AnUnansweredResetIsToldOfBeforeTheReceiverIsResetByCommand) {
    const std::shared_ptr<SimBootLoaderTarget> target = InstallBootLoader();
    // Neither the reset nor the final reset is answered.
    target->DropReplies(ZB_ResetRep, 2);
    TempFile image(SRecordText::Image(0x8000, 200, 32));

    CConfigureLoadFirmwareDlg dialog(services, loader.session, receiverPort, clock, nullptr);
    ASSERT_TRUE(ShowWithImage(dialog, image));
    std::string receivedAtBox;
    int barAtBox = -1;
    prompter.beforeAnswer = [&] {
        // Taken while the box is up, this shows everything sent to the receiver before the box,
        // which must not yet include the text reset command.
        receivedAtBox = ReceivedSoFar();
        if (auto* progress = dialog.findChild<CLoaderProgressDlg*>()) barAtBox = BarOf(*progress);
    };

    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Load successfully!"});
    EXPECT_EQ(barAtBox, 100);
    const std::vector<uint8_t> functions = target->Functions();
    // Both reset commands were sent to the boot loader even though neither reply came back.
    EXPECT_EQ(std::count(functions.begin(), functions.end(), ZB_ResetCmd), 2);
    EXPECT_EQ(receivedAtBox.find("[RESET]"), std::string::npos);
    const std::string received = ReceivedSoFar();
    const size_t reset = received.find("[RESET]\r\n");
    ASSERT_NE(reset, std::string::npos);
    // Searching again from one past the first hit must fail: the text reset went out exactly once,
    // and only after the box.
    EXPECT_EQ(received.find("[RESET]", reset + 1), std::string::npos);
}

TEST_F(LoaderDialogsEndToEndTest, AWebFolderThroughTheWebPageDialogsLandsOnTheDrive) {
    auto store = std::make_shared<SimWebStore>();
    SimWebStore::Install(receiver.Protocol(), store);
    TempDirectory dir;
    // 3000 bytes of binary content from i*13+5, wrapped to char, so the upload carries non-text
    // data byte for byte.
    std::string big(3000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 13 + 5);
    dir.Write("site/qzt/index.htm", "<html>tessaview</html>");
    dir.Write("site/qzt/img/Logo.gif", big);

    CConfigureLoadWebpagesDlg dialog(services, loader.session, receiverPort, clock, nullptr);
    ASSERT_TRUE(ShowWithFolder(dialog, dir.PathOf("site/qzt")));
    QString logAtBox;
    int barAtBox = -1;
    prompter.beforeAnswer = [&] {
        if (auto* progress = dialog.findChild<CLoaderProgressDlg*>()) {
            logAtBox = progress->LogText();
            barAtBox = BarOf(*progress);
        }
    };

    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Loaded successfully!"});
    EXPECT_EQ(barAtBox, 100);
    // It listened on the receiver port, the one input open.
    EXPECT_TRUE(logAtBox.contains(QStringLiteral("Added Notification for COMPORT")));
    EXPECT_FALSE(logAtBox.contains(QStringLiteral("ETHERNET")));
    EXPECT_FALSE(dialog.isVisible());
    // Drive paths sit under A:/WEB, named after the chosen folder and upper-cased; for example,
    // site/qzt/img/Logo.gif becomes A:/WEB/QZT/IMG/LOGO.GIF. Content must match exactly.
    const std::map<std::string, std::string> expected = {{"A:/WEB/QZT/INDEX.HTM", "<html>tessaview</html>"},
                                                         {"A:/WEB/QZT/IMG/LOGO.GIF", big}};
    EXPECT_EQ(store->Drive(), expected);
}

TEST_F(LoaderDialogsEndToEndTest, AnImageRefusedPartWayLeavesTheBarWhereTheLoadStopped) {
    const std::shared_ptr<SimBootLoaderTarget> target = InstallBootLoader();
    // The next five load replies are refused; the run is expected to stop with a Bad CRC line and
    // raise no box.
    target->RefuseNext(ZB_LoadRep, 5);
    TempFile image(SRecordText::Image(0x8000, 1000, 32));

    CConfigureLoadFirmwareDlg dialog(services, loader.session, receiverPort, clock, nullptr);
    ASSERT_TRUE(ShowWithImage(dialog, image));
    // Created before the start call so that its filter sees the progress window's first polish.
    BarAtLogLine bar(dialog, QStringLiteral("Error: Bad CRC"));
    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{});
    ASSERT_NE(bar.AtLine(), -1) << "the refusal was not logged";
    EXPECT_GT(bar.Furthest(), 0);
    EXPECT_LT(bar.Furthest(), 100);
    // The bar never moved after the refusal: its value when the error was logged equals the
    // highest it reached.
    EXPECT_EQ(bar.AtLine(), bar.Furthest());
}

TEST_F(LoaderDialogsEndToEndTest, AWebUploadGivenUpPartWayLeavesTheBarWhereItStopped) {
    auto store = std::make_shared<SimWebStore>();
    SimWebStore::Install(receiver.Protocol(), store);
    // The first of the two files never passes its CRC check.
    store->RefuseCrc(WebPageLoaderEngine::kMaxCrcFailures + 2);
    TempDirectory dir;
    dir.Write("site/qzt/a.htm", "<html>first</html>");
    dir.Write("site/qzt/b.htm", "<html>second</html>");

    CConfigureLoadWebpagesDlg dialog(services, loader.session, receiverPort, clock, nullptr);
    ASSERT_TRUE(ShowWithFolder(dialog, dir.PathOf("site/qzt")));
    BarAtLogLine bar(dialog, QStringLiteral("Webpage Download has been canceled..."));
    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{});
    ASSERT_NE(bar.AtLine(), -1) << "the upload was not given up";
    // The bar stops at 50 and moves no further before the cancel line, and the drive stays empty.
    EXPECT_EQ(bar.Furthest(), 50);
    EXPECT_EQ(bar.AtLine(), 50);
    EXPECT_TRUE(store->Drive().empty());
}

// Concatenates the table's frames in order. Frames are numbered from 1 to FrameCount inclusive.
std::vector<uint8_t> AllFrames(const GeoidTableData& table) {
    std::vector<uint8_t> bytes;
    for (int frame = 1; frame <= table.FrameCount(); ++frame) {
        const std::span<const uint8_t> part = table.Frame(frame);
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

// Text of a line-edit control. The cast assumes the control is a QLineEdit.
QString FieldText(const QWidget* field) { return qobject_cast<const QLineEdit*>(field)->text(); }

TEST_F(LoaderDialogsEndToEndTest, TheBuiltInTableThroughItsDialogIsStoredWholeAndRestartsTheReceiver) {
    auto store = std::make_shared<SimBulkStore>();
    SimBulkStore::Install(receiver.Protocol(), store);
    CConfigureLoadGGM02Dlg dialog(services, loader.session, clock, nullptr);
    // The version label is filled at construction, before the dialog is ever shown.
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(
        qobject_cast<QLabel*>(dialog.Control(CConfigureLoadGGM02Dlg::kVersionLabel))->text().toStdString(),
        BuiltInGeoidTable::kVersionText);
    dialog.show();

    GuardModalRun(&dialog);
    dialog.OnStart();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Load successful!"});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(store->StoredType(), BuiltInGeoidTable::kTableType);
    // The store must hold every frame of the built-in table, in order, under the table's own type.
    EXPECT_EQ(store->Stored(), AllFrames(BuiltInGeoidTable::Data()));
    EXPECT_EQ(store->Received(2), 519);
    // The restart box is checked by default, so a text reset reaches the receiver after the load;
    // up to 5 s are allowed for it.
    EXPECT_TRUE(receiver.Protocol().WaitForLine("[RESET]\r\n", 5000));
}

TEST_F(LoaderDialogsEndToEndTest, AnUnansweredDataEndResetsNothingAndLeavesTheProgressWindowForClose) {
    auto store = std::make_shared<SimBulkStore>();
    SimBulkStore::Install(receiver.Protocol(), store);
    // Drops one reply, which the test expects to leave Data_End unanswered.
    store->DropReplies(3, 1);
    CConfigureLoadGGM02Dlg dialog(services, loader.session, clock, nullptr);
    // The restart is asked for, and still not made.
    ASSERT_TRUE(qobject_cast<QCheckBox*>(dialog.Control(CConfigureLoadGGM02Dlg::kRestartCheck))->isChecked());
    dialog.show();

    QString logAfterBox;
    bool openAfterBox = false;
    prompter.beforeAnswer = [&] {
        auto* progress = dialog.findChild<CLoaderProgressDlg*>();
        ASSERT_NE(progress, nullptr);
        // Once the box is answered, the window is looked at and closed as the user would.
        QTimer::singleShot(0, progress, [&, progress] {
            openAfterBox = progress->isVisible();
            logAfterBox = progress->LogText();
            SaveWidgetPicture(*progress, QStringLiteral("loader-geoid-end-unconfirmed.png"));
            progress->reject();
        });
    };
    GuardModalRun(&dialog);
    dialog.OnStart();

    EXPECT_EQ(Messages(), std::vector<std::string>{GeoidLoaderEngine::kEndNotConfirmed});
    EXPECT_TRUE(openAfterBox);
    EXPECT_TRUE(logAfterBox.contains(QStringLiteral("Error: No response from receiver to Data_End command")));
    // Exactly one command of kind 3 reached the store, with no second try.
    EXPECT_EQ(store->Received(3), 1);
    // The load did not end with OK, so the loader stays for another try.
    EXPECT_TRUE(dialog.isVisible());
    // No reset was sent even though the restart box is checked.
    EXPECT_EQ(ReceivedSoFar().find("[RESET]"), std::string::npos);
}

TEST_F(LoaderDialogsEndToEndTest, AUserMapThroughItsDialogIsStoredAsHeaderAndCentimetres) {
    auto store = std::make_shared<SimBulkStore>();
    SimBulkStore::Install(receiver.Protocol(), store);
    // The default grid, whose header the dialog shows as 35.5 south, -120.25 west and 6 points.
    TempFile file(GridFile(GridSpec{}));
    CConfigureLoadGeoid99 dialog(services, loader.session, clock, nullptr);
    // The check's thread is held after it has handed the header back: the load must not wait for it.
    HeldWorkerThreads held;
    dialog.SetWindDownObserver(held.Observer());
    qobject_cast<QCheckBox*>(dialog.Control(CConfigureLoadGeoid99::kRestartCheck))->setChecked(false);
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadGeoid99::kPathEdit))
        ->setText(QString::fromStdString(file.Path().string()));
    // The header is read off the UI thread and shows once handed back.
    EXPECT_EQ(FieldText(dialog.Control(CConfigureLoadGeoid99::kTotalPoints)), "");
    ASSERT_TRUE(
        PumpUntil([&] { return !FieldText(dialog.Control(CConfigureLoadGeoid99::kTotalPoints)).isEmpty(); }));
    // Confirms that the header check's worker thread is parked in wind-down, so everything below
    // runs with that thread still held.
    ASSERT_TRUE(held.WaitHeld(1));
    EXPECT_EQ(FieldText(dialog.Control(CConfigureLoadGeoid99::kSouthLatitude)), "35.50000000");
    EXPECT_EQ(FieldText(dialog.Control(CConfigureLoadGeoid99::kWestLongitude)), "-120.25000000");
    EXPECT_EQ(FieldText(dialog.Control(CConfigureLoadGeoid99::kTotalPoints)), "6");
    EXPECT_TRUE(dialog.Control(CConfigureLoadGeoid99::kStartButton)->isEnabled());
    dialog.show();

    GuardModalRun(&dialog);
    // Here OnStart returns at once: the whole map is read on a worker before the progress window
    // runs.
    dialog.OnStart();
    // So is the whole map; the progress window runs once it is back.
    EXPECT_FALSE(dialog.Control(CConfigureLoadGeoid99::kStartButton)->isEnabled());
    // An empty message field means the read started without an error.
    EXPECT_EQ(FieldText(dialog.Control(CConfigureLoadGeoid99::kMessage)), "") << "the read did not start";
    // Lets the held worker threads finish; the wait below ends once the load has raised its box.
    held.Release(2);
    ASSERT_TRUE(PumpUntil([&] { return !Messages().empty(); }));

    EXPECT_EQ(Messages(),
              std::vector<std::string>{
                  "Load successful!\nYou must restart the receiver for new GEOID99 to take effect"});
    EXPECT_FALSE(dialog.isVisible());
    std::string error;
    TempFile again(GridFile(GridSpec{}));
    // The expected frames are rebuilt from a second copy of the same grid through
    // GeoidUserMap::ReadTable, so the store must hold exactly that table.
    const std::optional<GeoidTableData> expected = GeoidUserMap::ReadTable(again.OpenForReading(), error);
    ASSERT_TRUE(expected) << error;
    EXPECT_EQ(store->StoredType(), GeoidUserMap::kTableType);
    EXPECT_EQ(store->Stored(), AllFrames(*expected));
    const std::vector<std::string> lines = receiver.Protocol().Lines();
    // With the restart box cleared, no reset line reaches the receiver, and the success text tells
    // the user to restart.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[RESET]\r\n"), 0);
}

// One malformed-map case: a name used as the test's suffix, the file bytes, and the text the
// message field must end up showing.
struct RefusedMap {
    const char* what;
    std::string contents;
    std::string message;
};

class RefusedUserMapTest : public LoaderDialogsEndToEndTest,
                           public ::testing::WithParamInterface<RefusedMap> {};

TEST_P(RefusedUserMapTest, IsRefusedWithItsMessageAndNothingIsSent) {
    auto store = std::make_shared<SimBulkStore>();
    SimBulkStore::Install(receiver.Protocol(), store);
    TempFile file(GetParam().contents);
    CConfigureLoadGeoid99 dialog(services, loader.session, clock, nullptr);
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadGeoid99::kPathEdit))
        ->setText(QString::fromStdString(file.Path().string()));
    dialog.show();

    // OnStart is called with no pumping after the path is set; the wait then runs until the
    // message field shows the case's text.
    dialog.OnStart();
    EXPECT_TRUE(PumpUntil([&] {
        return FieldText(dialog.Control(CConfigureLoadGeoid99::kMessage)).toStdString() == GetParam().message;
    })) << FieldText(dialog.Control(CConfigureLoadGeoid99::kMessage)).toStdString();
    EXPECT_TRUE(dialog.Control(CConfigureLoadGeoid99::kMessage)->isEnabled());
    EXPECT_FALSE(dialog.Control(CConfigureLoadGeoid99::kStartButton)->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
    // No progress window was created and nothing reached the store.
    EXPECT_EQ(dialog.findChild<CLoaderProgressDlg*>(), nullptr);
    EXPECT_EQ(store->Received(1), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Default grid with only its kind changed.
GridSpec WithKind(int32_t kind) {
    GridSpec spec;
    spec.kind = kind;
    return spec;
}
// Default grid with only its row and column counts changed; the heights are left as they are.
GridSpec WithSize(int32_t rows, int32_t columns) {
    GridSpec spec;
    spec.rows = rows;
    spec.columns = columns;
    return spec;
}
// Default grid with only its last height changed.
GridSpec WithHeight(float metres) {
    GridSpec spec;
    spec.heights.back() = metres;
    return spec;
}

// HeaderCut keeps 43 bytes, short of the header. HeightsMissing keeps the 44-byte header plus five
// 4-byte heights, one short of the six the default header announces. TooManyPoints asks for 262001
// × 1, one over the 262,000 cap. Case names become test-name suffixes.
INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedUserMapTest,
    ::testing::Values(RefusedMap{"KindTwo", GridFile(WithKind(2)), "Invalid file !!!"},
                      RefusedMap{"HeaderCut", GridFile(GridSpec{}).substr(0, 43), "Invalid file !!!"},
                      RefusedMap{"TooManyPoints", GridFile(WithSize(262001, 1)),
                                 "Total points must not exceed 262,000 !!!"},
                      RefusedMap{"HeightsMissing", GridFile(GridSpec{}).substr(0, 44 + 5 * 4),
                                 "The file holds 5 of the 6 heights its header announces !!!"},
                      RefusedMap{"HeightOutOfRange", GridFile(WithHeight(-400.0f)),
                                 "Height at row 1, column 2 (-400 m) does not fit the receiver's table !!!"}),
    [](const ::testing::TestParamInfo<RefusedMap>& info) { return std::string(info.param.what); });

// A map of one frame: while Data_End waits for its answer the status line counts every byte sent,
// and so does the bar.
TEST_F(LoaderDialogsEndToEndTest, AOneFrameMapShowsAFullBarWhileTheEndOfTheLoadIsAwaited) {
    auto store = std::make_shared<SimBulkStore>();
    SimBulkStore::Install(receiver.Protocol(), store);
    store->DropReplies(3, 1);
    // 3 rows by 4 columns with every height 1.25 m gives 12 points, the count awaited below.
    GridSpec spec = WithSize(3, 4);
    spec.heights.assign(12, 1.25f);
    TempFile file(GridFile(spec));
    CConfigureLoadGeoid99 dialog(services, loader.session, clock, nullptr);
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadGeoid99::kPathEdit))
        ->setText(QString::fromStdString(file.Path().string()));
    ASSERT_TRUE(
        PumpUntil([&] { return FieldText(dialog.Control(CConfigureLoadGeoid99::kTotalPoints)) == "12"; }));
    dialog.show();
    // The bar and the status are read when the log shows Data_End being sent, before its answer,
    // which is dropped. The picture records that state.
    BarAtLogLine bar(dialog, QStringLiteral("Send [LOADBULKB]Data_End"),
                     QStringLiteral("loader-geoid-end-awaited.png"));
    GuardModalRun(&dialog);
    dialog.OnStart();
    // The map is read off the UI thread first; the progress window runs once it is back.
    ASSERT_TRUE(PumpUntil([&] { return bar.AtLine() != -1; })) << "Data_End never went out";
    EXPECT_EQ(bar.StatusAtLine().toStdString(), "Downloading data 64 of 64 bytes...");
    // Every byte was counted before Data_End, so the bar stands at 100 while the end is awaited.
    EXPECT_EQ(bar.AtLine(), 100);
    // The simulated receiver takes the frame on its own thread, after the log line.
    EXPECT_TRUE(PumpUntil([&] { return store->Received(3) >= 1; }));
    EXPECT_EQ(store->Received(3), 1);
}

TEST_F(LoaderDialogsEndToEndTest, AMapThatCannotBeReadIsLetGoWithTheFileErrorAndNothingIsSent) {
    auto store = std::make_shared<SimBulkStore>();
    SimBulkStore::Install(receiver.Protocol(), store);
    // A regular file that opens for reading, but every read of it fails.
    const std::string unreadable = "/proc/self/mem";
    CConfigureLoadGeoid99 dialog(services, loader.session, clock, nullptr);
    auto* path = qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadGeoid99::kPathEdit));
    path->setText(QString::fromStdString(unreadable));
    dialog.show();
    // The header check alone puts the file error in the message field, before any start.
    ASSERT_TRUE(PumpUntil([&] {
        return FieldText(dialog.Control(CConfigureLoadGeoid99::kMessage)).toStdString() ==
               GeoidUserMap::kFileError;
    }));

    dialog.OnStart();
    ASSERT_TRUE(PumpUntil([&] { return !Messages().empty(); }));
    // Starting raises the file error as a box and clears the path field.
    EXPECT_EQ(Messages(), std::vector<std::string>{GeoidUserMap::kFileError});
    EXPECT_TRUE(path->text().isEmpty());
    EXPECT_EQ(store->Received(1), 0);
    dialog.OnStart();  // the file was let go: nothing happens
    PumpEvents();
    EXPECT_EQ(Messages().size(), 1u);
}

// A case that builds, from the temporary directory, a path that is not a regular file.
struct NotAFile {
    const char* what;
    std::function<std::string(const TempDirectory&)> make;
};

class NotAFileUserMapTest : public LoaderDialogsEndToEndTest,
                            public ::testing::WithParamInterface<NotAFile> {};

TEST_P(NotAFileUserMapTest, IsRefusedWithTheFileErrorWithoutWaitingOnIt) {
    TempDirectory dir;
    const std::string target = GetParam().make(dir);
    CConfigureLoadGeoid99 dialog(services, loader.session, clock, nullptr);
    dialog.show();
    {
        // The watchdog lives only while the path is checked; not firing means the check did not
        // wait on the path.
        FifoWatchdog watchdog(target);
        qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadGeoid99::kPathEdit))
            ->setText(QString::fromStdString(target));
        ASSERT_TRUE(PumpUntil([&] {
            return FieldText(dialog.Control(CConfigureLoadGeoid99::kMessage)).toStdString() ==
                   GeoidUserMap::kFileError;
        })) << FieldText(dialog.Control(CConfigureLoadGeoid99::kMessage)).toStdString();
        EXPECT_FALSE(watchdog.Fired());
    }
    EXPECT_TRUE(dialog.Control(CConfigureLoadGeoid99::kMessage)->isEnabled());
    EXPECT_FALSE(dialog.Control(CConfigureLoadGeoid99::kStartButton)->isEnabled());
    // No header was read, so the point count stays empty, Start is disabled, and starting raises
    // no box.
    EXPECT_EQ(FieldText(dialog.Control(CConfigureLoadGeoid99::kTotalPoints)), "");
    dialog.OnStart();
    PumpEvents();
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NotAFileUserMapTest,
    ::testing::Values(NotAFile{"Fifo",
                               [](const TempDirectory& dir) {
                                   const std::string fifo = dir.PathOf("map.bin");
                                   // A named pipe: opening it for reading blocks until some writer
                                   // opens it.
                                   EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                                   return fifo;
                               }},
                      NotAFile{"Folder", [](const TempDirectory& dir) { return dir.Path().string(); }},
                      NotAFile{"Device", [](const TempDirectory&) { return std::string("/dev/zero"); }}),
    [](const ::testing::TestParamInfo<NotAFile>& info) { return std::string(info.param.what); });

}  // namespace
