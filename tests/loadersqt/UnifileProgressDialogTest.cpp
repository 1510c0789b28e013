#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <memory>

#include "connection/ReceiverPortSettings.h"
#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/qt/CConfigureUnifileProgressDlg.h"
#include "loaders/qt/CUnifileOptions.h"
#include "loaders/tables/UnifileHardwareCheck.h"
#include "message/TextHelpers.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"
#include "platform/qt/QtMessageRouter.h"
#include "platform/qt/QtPrompter.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeReceiverConnection.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"
#include "tests/support/TestReceiverModel.h"
#include "tests/support/UnifileFileWriter.h"
#include "tests/loadersqt/TestUnifileSession.h"
#include "tests/supportqt/FakeFrame.h"
#include "tests/supportqt/PumpEvents.h"
#include "tests/supportqt/WidgetPicture.h"

namespace {

constexpr std::chrono::milliseconds kProgressGiveUp{30000};

// A VERIDON receiver on serial port 1 of the simulator, with both boards' boot loaders, and a file
// of an I/O-board image followed by a navigation image. The loader clock runs 8 times faster than
// real time, so the waits for the resets take a few seconds; a one-second tick is then 8 loader
// seconds, finer than the 10-second windows of the reset time-outs.
class UnifileProgressDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SimBootLoaderTarget::Install(receiver.Protocol(), nav);
        SimIoBoard::Install(receiver.Protocol(), io);
        ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));
        receiverPort = {receiver.SlavePath(), 115200, "N"};
        pio.productRest = "PIO APP";
        pio.address = 0x400000;
        pio.dataBytes = 3000;
        navImage.productRest = "NAV";
        navImage.address = 0x10000;
        navImage.dataBytes = 6000;
        UnifileFileWriter writer;
        writer.AddImage(pio);
        writer.AddImage(navImage);
        file = std::make_unique<TempFile>(writer.Text());
    }
    UnifileReceiver Found(uint8_t productType = 2, const UnifileVersionRows& versions = {}) const {
        UnifileReceiver found;
        found.filePath = file->Path().string();
        found.portKind = 1;
        found.productType = productType;
        found.versions = versions;
        found.baud = 115200;
        return found;
    }
    std::unique_ptr<CConfigureUnifileProgressDlg> MakeDialog(const UnifileReceiver& found) {
        return std::make_unique<CConfigureUnifileProgressDlg>(
            services, unifile.session, found, frame, receiverPort, nullptr);
    }
    std::unique_ptr<CConfigureUnifileProgressDlg> MakeDialog(uint8_t productType = 2,
                                                             const UnifileVersionRows& versions = {}) {
        return MakeDialog(Found(productType, versions));
    }
    // The dialog once the file's images show: the file is parsed off the UI thread.
    std::unique_ptr<CConfigureUnifileProgressDlg> MakeParsedDialog(const UnifileVersionRows& versions = {}) {
        auto dialog = MakeDialog(2, versions);
        EXPECT_TRUE(PumpUntil([&] { return StartButton(*dialog)->isEnabled(); }))
            << dialog->LogText().toStdString();
        return dialog;
    }
    static QPushButton* StartButton(const CConfigureUnifileProgressDlg& dialog) {
        return qobject_cast<QPushButton*>(dialog.Control(CConfigureUnifileProgressDlg::kStart));
    }
    // Also puts the slow programming replies of the I/O board on the line when they fall due.
    bool PumpWithRepliesUntil(const std::function<bool()>& done) {
        return PumpUntil(
            [&] {
                std::string due = io->BootLoader().TakeDueReplies();
                if (!due.empty()) receiver.Send(std::move(due));
                return done();
            },
            kProgressGiveUp);
    }
    static QCheckBox* Box(const CConfigureUnifileProgressDlg& dialog, int i) {
        return qobject_cast<QCheckBox*>(dialog.Control(CConfigureUnifileProgressDlg::kDiskIds[i]));
    }

    ScriptedPrompter prompter;
    QtMessageRouter router;
    PtyReceiver receiver{"1"};
    std::shared_ptr<SimBootLoaderTarget> nav = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    std::shared_ptr<SimIoBoard> io = std::make_shared<SimIoBoard>(SharedSteadyClock());
    CQZTFlexIOConfigurator configurator{router, CreateFlexIODevice};
    TestReceiverModel model;
    const ReceiverWindowServices services{router, configurator.Link(), configurator.Events(), prompter,
                                          model};
    ReceiverModelFeed modelFeed{services, model};
    ReceiverPortSettings receiverPort;
    FakeFrame frame;
    FakeReceiverConnection connection;
    FakeClock clock{8};
    TestUnifileSession unifile{services, configurator.Port(), connection, receiverPort, clock};
    UnifileImageSpec pio;
    UnifileImageSpec navImage;
    std::unique_ptr<TempFile> file;
};

TEST_F(UnifileProgressDialogTest, BothImagesGoThroughTheDialogIntoTheirBoards) {
    auto dialog = MakeDialog();
    // Nothing is offered before the parse is handed back.
    EXPECT_FALSE(StartButton(*dialog)->isEnabled());
    EXPECT_FALSE(Box(*dialog, 0)->isEnabled());
    ASSERT_TRUE(PumpUntil([&] { return StartButton(*dialog)->isEnabled(); }))
        << dialog->LogText().toStdString();
    ASSERT_TRUE(Box(*dialog, 0)->isChecked());
    ASSERT_TRUE(Box(*dialog, 1)->isChecked());
    EXPECT_TRUE(Box(*dialog, 0)->text().contains("PIO APP"));
    EXPECT_FALSE(Box(*dialog, 2)->isEnabled());
    dialog->show();
    qobject_cast<QPushButton*>(dialog->Control(CConfigureUnifileProgressDlg::kStart))->click();
    EXPECT_FALSE(Box(*dialog, 0)->isEnabled());

    ASSERT_TRUE(PumpWithRepliesUntil([&] {
        return dialog->windowTitle() == "Finished with All Downline Loads";
    })) << dialog->LogText().toStdString();
    EXPECT_EQ(io->BootLoader().Programmed(), UnifileImageBytes(pio));
    EXPECT_EQ(nav->Programmed(), UnifileImageBytes(navImage));
    EXPECT_EQ(io->Resets(), 1);
    EXPECT_TRUE(dialog->LogText().contains("Finished All Downloads -- You may now push the Close button"));
    EXPECT_TRUE(dialog->isVisible());  // the user closes it
    dialog->grab().save("/tmp/unifiledlg-download.png");

    dialog->OnClose();
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The window goes mid-run: the run goes on in the program's session, and a window opened meanwhile
// shows it (its log, title and images) and follows it to its end.
TEST_F(UnifileProgressDialogTest, AWindowClosedMidRunStopsNothingAndTheNextShowsTheRun) {
    auto dialog = MakeParsedDialog();
    dialog->show();
    StartButton(*dialog)->click();
    ASSERT_TRUE(PumpWithRepliesUntil([&] { return dialog->LogText().contains("Sent Setup Request"); }))
        << dialog->LogText().toStdString();
    const QString firstTitle = dialog->windowTitle();
    EXPECT_TRUE(firstTitle.startsWith("Downline Loading image ")) << firstTitle.toStdString();
    dialog.reset();

    // With no window, the first image lands and the second starts.
    ASSERT_TRUE(PumpWithRepliesUntil([&] {
        return unifile.session.State().title != firstTitle.toStdString() &&
               io->BootLoader().Programmed() == UnifileImageBytes(pio);
    })) << unifile.session.State().title;
    ASSERT_TRUE(unifile.session.Running());

    auto reopened = MakeDialog(UnifileReceiver{});
    reopened->show();
    EXPECT_EQ(reopened->windowTitle().toStdString(), unifile.session.State().title);
    EXPECT_TRUE(reopened->LogText().contains("Sent Setup Request")) << reopened->LogText().toStdString();
    EXPECT_FALSE(StartButton(*reopened)->isEnabled());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(Box(*reopened, i)->isChecked());
        EXPECT_FALSE(Box(*reopened, i)->isEnabled());
        EXPECT_EQ(Box(*reopened, i)->text().toStdString(), unifile.session.State().boxes[size_t(i)].text);
    }
    EXPECT_TRUE(Box(*reopened, 0)->text().contains("PIO APP"));
    reopened->grab().save("/tmp/unifiledlg-reopened.png");

    ASSERT_TRUE(PumpWithRepliesUntil([&] {
        return reopened->windowTitle() == "Finished with All Downline Loads";
    })) << reopened->LogText().toStdString();
    EXPECT_EQ(nav->Programmed(), UnifileImageBytes(navImage));
    EXPECT_TRUE(reopened->LogText().contains("Finished All Downloads -- You may now push the Close button"));
    ASSERT_NE(reopened->Engine(), nullptr);
    EXPECT_FALSE(reopened->Engine()->Running());

    reopened->OnClose();
    EXPECT_FALSE(unifile.session.Running());
    EXPECT_FALSE(reopened->isVisible());
    EXPECT_EQ(reopened->result(), QDialog::Accepted);
}

// The user switches the trace on through Options before Start: the whole download is traced by
// state and block names, and a clean one shows no error line.
TEST_F(UnifileProgressDialogTest, ACleanDownloadTracedInFullShowsNoErrorLine) {
    UnifileVersionRows versions;
    versions.boot1 = "BOOT1, 1.00.0";
    versions.boot2 = "BOOT2, 1.00.1";
    versions.nav = "NAV, 1.04.2";
    versions.pioBoot = "PIOBOOT, 1.0.2";
    versions.pioApp = "PIOAPP, 2.3.4";
    auto dialog = MakeParsedDialog(versions);
    dialog->show();
    bool optionsSet = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* options = dialog->findChild<CUnifileOptions*>();
        if (options == nullptr || !options->isVisible()) return;
        for (int id :
             {CUnifileOptions::kEntryExit, CUnifileOptions::kStateMachine, CUnifileOptions::kLoadData})
            qobject_cast<QCheckBox*>(options->Control(id))->setChecked(true);
        qobject_cast<QPushButton*>(options->Control(CUnifileOptions::kOk))->click();
        optionsSet = true;
    });
    user.start();
    qobject_cast<QPushButton*>(dialog->Control(CConfigureUnifileProgressDlg::kOptions))->click();
    user.stop();
    ASSERT_TRUE(optionsSet);
    ASSERT_TRUE(dialog->TraceSettings().stateMachine);

    StartButton(*dialog)->click();
    ASSERT_TRUE(PumpWithRepliesUntil([&] {
        return dialog->windowTitle() == "Finished with All Downline Loads";
    })) << dialog->LogText().toStdString();
    const QString log = dialog->LogText();
    EXPECT_FALSE(log.contains("[er] ")) << log.toStdString();
    EXPECT_FALSE(log.contains("Decode BOOTLOADB expecting"));
    EXPECT_TRUE(log.contains("[sm] state change: move to: WaitChkCrc       "));
    EXPECT_TRUE(log.contains("[sm] run fsm -- state: WaitLoadData, action: ZephLoadDataReply"));
    EXPECT_TRUE(log.contains(
        "[ld] <<-- [BOOTLOADB] len 11 func 8 pass 1 count 001 address 00010000 - Load Data Rsp"));
    EXPECT_TRUE(log.contains("[nt] OnBtnStarting"));
    EXPECT_TRUE(log.contains("Finished All Downloads -- You may now push the Close button"));
    EXPECT_EQ(nav->Programmed(), UnifileImageBytes(navImage));
    EXPECT_EQ(io->BootLoader().Programmed(), UnifileImageBytes(pio));
    SaveWidgetPicture(*dialog, QStringLiteral("loader-multi-image-download-traced.png"));
}

TEST_F(UnifileProgressDialogTest, AnUncheckedImageIsLeftAlone) {
    auto dialog = MakeParsedDialog();
    dialog->show();
    Box(*dialog, 0)->setChecked(false);
    qobject_cast<QPushButton*>(dialog->Control(CConfigureUnifileProgressDlg::kStart))->click();
    ASSERT_TRUE(PumpWithRepliesUntil([&] {
        return dialog->windowTitle() == "Finished with All Downline Loads";
    })) << dialog->LogText().toStdString();
    EXPECT_TRUE(io->BootLoader().Programmed().empty());
    EXPECT_EQ(nav->Programmed(), UnifileImageBytes(navImage));
}

TEST_F(UnifileProgressDialogTest, CloseWhileFlashIsWrittenAsksAndNoKeepsTheDownloadGoing) {
    io->BootLoader().SetProgramming(3, std::chrono::milliseconds(100));
    auto dialog = MakeParsedDialog();
    dialog->show();
    Box(*dialog, 1)->setChecked(false);
    qobject_cast<QPushButton*>(dialog->Control(CConfigureUnifileProgressDlg::kStart))->click();
    ASSERT_TRUE(PumpWithRepliesUntil([&] { return dialog->Engine()->Programming(); }))
        << dialog->LogText().toStdString();

    prompter.QueueAnswer(PromptAnswer::No);
    dialog->OnClose();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, CConfigureUnifileProgressDlg::kCloseWhileProgrammingQuestion);
    EXPECT_EQ(prompter.questions[0].buttons, PromptButtons::YesNo);
    EXPECT_TRUE(dialog->isVisible());

    ASSERT_TRUE(PumpWithRepliesUntil([&] {
        return dialog->windowTitle() == "Finished with All Downline Loads";
    })) << dialog->LogText().toStdString();
    EXPECT_EQ(io->BootLoader().Programmed(), UnifileImageBytes(pio));
}

TEST_F(UnifileProgressDialogTest, CloseWhileFlashIsWrittenEndsTheDialogOnYes) {
    io->BootLoader().SetProgramming(3, std::chrono::milliseconds(100));
    auto dialog = MakeParsedDialog();
    dialog->show();
    qobject_cast<QPushButton*>(dialog->Control(CConfigureUnifileProgressDlg::kStart))->click();
    ASSERT_TRUE(PumpWithRepliesUntil([&] { return dialog->Engine()->Programming(); }))
        << dialog->LogText().toStdString();

    prompter.QueueAnswer(PromptAnswer::Yes);
    dialog->OnClose();
    EXPECT_EQ(prompter.questions.size(), 1u);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->Engine()->CurrentState(), UnifileDownloadEngine::kStateNone);
}

TEST_F(UnifileProgressDialogTest, CloseBeforeStartEndsWithoutAsking) {
    auto dialog = MakeDialog();
    dialog->show();
    dialog->OnClose();
    EXPECT_TRUE(prompter.questions.empty());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(UnifileProgressDialogTest, AnUnsupportedProductIsRefusedOnceShown) {
    auto dialog = MakeDialog(0);
    dialog->show();
    ASSERT_TRUE(PumpWithRepliesUntil([&] { return !dialog->isVisible(); }));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].caption, "Unsupported Product type");
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(
        qobject_cast<QPushButton*>(dialog->Control(CConfigureUnifileProgressDlg::kStart))->isEnabled());
}

TEST_F(UnifileProgressDialogTest, AFifoInPlaceOfTheFileIsNotWaitedOnAndIsTracedAsNotOpened) {
    TempDirectory dir;
    const std::string fifo = dir.PathOf("receiver.uni");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    UnifileReceiver found;
    found.filePath = fifo;
    found.portKind = 1;
    found.productType = 2;
    found.baud = 115200;
    FifoWatchdog watchdog(fifo);
    {
        CConfigureUnifileProgressDlg dialog(services, unifile.session, found, frame, receiverPort, nullptr);
        dialog.show();
        EXPECT_TRUE(PumpUntil([&] {
            return dialog.LogText().contains(QString::fromStdString("[er] Unable to open file '" + fifo +
                                                                    "'. Please correct this and restart..."));
        })) << dialog.LogText().toStdString();
        EXPECT_FALSE(StartButton(dialog)->isEnabled());
        dialog.OnClose();
    }
    EXPECT_FALSE(watchdog.Fired());
}

TEST_F(UnifileProgressDialogTest, AParsedFileReadiesTheDialogForStart) {
    auto dialog = MakeParsedDialog();
    const QString path = QString::fromStdString(file->Path().string());
    EXPECT_EQ(dialog->windowTitle(), "Ready To Downline Load File " + path);
    EXPECT_TRUE(dialog->LogText().contains(": Process input hex file " + path))
        << dialog->LogText().toStdString();
    dialog->show();
    PumpEvents();
    EXPECT_TRUE(prompter.questions.empty());
    SaveWidgetPicture(*dialog, QStringLiteral("unifile-download-parsed.png"));
}

// Start is offered for a file that parsed, even when no image in it was complete.
TEST_F(UnifileProgressDialogTest, AFileWithoutACompleteImageStillOffersStart) {
    UnifileImageSpec open;
    open.endRecord = false;
    UnifileFileWriter writer;
    writer.AddImage(open);
    file = std::make_unique<TempFile>(writer.Text());
    auto dialog = MakeDialog();
    ASSERT_TRUE(PumpUntil([&] { return StartButton(*dialog)->isEnabled(); }))
        << dialog->LogText().toStdString();
    EXPECT_FALSE(Box(*dialog, 0)->isEnabled());
    EXPECT_FALSE(dialog->windowTitle().startsWith("Ready To Downline Load File"));
}

struct UnparsedFileCase {
    const char* name;
    // Makes the file in the folder; its path.
    std::string (*make)(const TempDirectory& dir);
    const char* error;  // with the path for %s
};

void PrintTo(const UnparsedFileCase& file, std::ostream* out) { *out << file.name; }

class UnifileUnparsedFileTest : public UnifileProgressDialogTest,
                                public ::testing::WithParamInterface<UnparsedFileCase> {};

TEST_P(UnifileUnparsedFileTest, IsReportedAndEndsTheDialogWithCancel) {
    TempDirectory dir;
    UnifileReceiver found = Found();
    found.filePath = GetParam().make(dir);
    auto dialog = MakeDialog(found);
    dialog->show();
    ASSERT_TRUE(PumpUntil([&] { return !dialog->isVisible(); })) << dialog->LogText().toStdString();
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, CConfigureUnifileProgressDlg::kUnparsedFileText);
    EXPECT_EQ(prompter.questions[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Error);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(StartButton(*dialog)->isEnabled());
    const std::string error = FormatString(GetParam().error, found.filePath.c_str());
    EXPECT_TRUE(dialog->LogText().contains(QString::fromStdString(": [er] " + error)))
        << dialog->LogText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnifileUnparsedFileTest,
    ::testing::Values(UnparsedFileCase{"Missing",
                                       [](const TempDirectory& dir) { return dir.PathOf("gone.uni"); },
                                       "Unable to open file '%s'. Please correct this and restart..."},
                      UnparsedFileCase{"Folder", [](const TempDirectory& dir) { return dir.Path().string(); },
                                       "Unable to open file '%s'. Please correct this and restart..."},
                      UnparsedFileCase{"Empty",
                                       [](const TempDirectory& dir) { return dir.Write("empty.uni", ""); },
                                       "File '%s' is empty, please specify another and restart..."}),
    [](const ::testing::TestParamInfo<UnparsedFileCase>& info) { return std::string(info.param.name); });

// The file's I/O-board image is 01.02.03.04: odd, which only production receivers take.
struct HardwareCase {
    const char* name;
    bool serialKnown;
    int serial;
    const char* pioAppRow;
    const char* finding;  // a User line the check writes
    bool warns;
};

void PrintTo(const HardwareCase& receiver, std::ostream* out) { *out << receiver.name; }

class UnifileHardwareWarningTest : public UnifileProgressDialogTest,
                                   public ::testing::WithParamInterface<HardwareCase> {};

TEST_P(UnifileHardwareWarningTest, ShowsOnceOnScreenWhenTheImagesDoNotSuit) {
    UnifileReceiver found = Found();
    found.serialKnown = GetParam().serialKnown;
    found.serialNumber = GetParam().serial;
    found.versions.pioApp = GetParam().pioAppRow;
    auto dialog = MakeDialog(found);
    ASSERT_TRUE(PumpUntil([&] { return StartButton(*dialog)->isEnabled(); }))
        << dialog->LogText().toStdString();
    EXPECT_TRUE(prompter.questions.empty());  // not before the dialog is on screen
    dialog->show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->LogText().contains(GetParam().finding); }))
        << dialog->LogText().toStdString();
    PumpEvents();
    if (!GetParam().warns) {
        EXPECT_TRUE(prompter.questions.empty());
        return;
    }
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].caption, "Download Image Hardware Version Mis-Match!");
    EXPECT_EQ(
        prompter.questions[0].text,
        "Warning! - The PIO images in the download file are not compatible with the receiver hardware."
        "\nLoading either could possibly render the receiver unable to communicate."
        "\nPress START if you want to continue anyway, or CLOSE to exit and try another unified image file.");
    EXPECT_EQ(prompter.questions[0].icon, PromptIcon::Warning);
    // The user decides: the boxes and Start stay as they were.
    EXPECT_TRUE(Box(*dialog, 0)->isChecked());
    EXPECT_TRUE(StartButton(*dialog)->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, UnifileHardwareWarningTest,
    ::testing::Values(
        HardwareCase{"NonProductionSerial", true, 10500, "",
                     "PIO App disk image version must be even-numbered, but is not)", true},
        HardwareCase{"ProductionSerial", true, 11000, "",
                     "Found 'P' (Production) Serial Number 11000 (>= 11000)", false},
        HardwareCase{"NoSerialEvenReceiverImage", false, -1, "PIOAPP, \"VERIDON 1.2.4 Dec 14 2026",
                     "PIO App disk image version does not match as even or odd with PIO App memory version",
                     true}),
    [](const ::testing::TestParamInfo<HardwareCase>& info) { return std::string(info.param.name); });

// The warning as the program shows it, through the desktop's message box.
TEST_F(UnifileProgressDialogTest, TheHardwareWarningIsADesktopWarningBoxInPlainText) {
    QtPrompter desktop;
    UnifileReceiver found = Found();
    found.serialKnown = true;
    found.serialNumber = 10500;
    const ReceiverWindowServices desktopServices{router, configurator.Link(), configurator.Events(), desktop,
                                                 model};
    CConfigureUnifileProgressDlg dialog(desktopServices, unifile.session, found, frame, receiverPort, nullptr);
    QString caption, text;
    bool plain = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box runs its own event loop: a timer looks for it from inside that loop.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        watch.stop();
        caption = box->windowTitle();
        text = box->text();
        plain = box->textFormat() == Qt::PlainText;
        icon = box->icon();
        SaveWidgetPicture(*box, QStringLiteral("unifile-hardware-warning-box.png"));
        box->accept();
    });
    watch.start(20);
    dialog.show();
    ASSERT_TRUE(PumpUntil([&] { return !caption.isEmpty(); })) << dialog.LogText().toStdString();
    EXPECT_EQ(caption.toStdString(), "Download Image Hardware Version Mis-Match!");
    EXPECT_TRUE(text.startsWith("Warning! - The PIO images in the download file are not compatible"))
        << text.toStdString();
    EXPECT_TRUE(plain);
    EXPECT_EQ(icon, QMessageBox::Warning);
}

// After the warning, Start loads the images anyway and Close leaves the receiver alone.
class UnifileHardwareAnswerTest : public UnifileProgressDialogTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(UnifileHardwareAnswerTest, TheUsersChoiceAfterTheWarningIsHonoured) {
    const bool startAnyway = GetParam();
    UnifileReceiver found = Found();
    found.serialKnown = true;
    found.serialNumber = 10500;
    auto dialog = MakeDialog(found);
    prompter.beforeAnswer = [&] {
        SaveWidgetPicture(*dialog, QStringLiteral("unifile-hardware-warning.png"));
    };
    dialog->show();
    ASSERT_TRUE(PumpUntil([&] { return !prompter.questions.empty(); })) << dialog->LogText().toStdString();
    ASSERT_EQ(prompter.questions[0].caption, UnifileHardwareCheck::kWarningCaption);
    prompter.beforeAnswer = nullptr;

    if (startAnyway) {
        StartButton(*dialog)->click();
        ASSERT_TRUE(PumpWithRepliesUntil([&] {
            return dialog->windowTitle() == "Finished with All Downline Loads";
        })) << dialog->LogText().toStdString();
        EXPECT_EQ(io->BootLoader().Programmed(), UnifileImageBytes(pio));
        EXPECT_EQ(nav->Programmed(), UnifileImageBytes(navImage));
    } else {
        dialog->OnClose();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(dialog->Engine(), nullptr);
    }
    EXPECT_EQ(prompter.questions.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, UnifileHardwareAnswerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "StartAnyway" : "Close");
                         });

}  // namespace
