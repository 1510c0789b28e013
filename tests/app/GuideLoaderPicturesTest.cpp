// The loaders as a user opens them: the "Receiver Options" view's "File Upload" pane with a file,
// a choice and Upload, in the whole program connected to the simulated receiver. Each loader must
// open and find the receiver where it looks for one; TESSAVIEW_GUIDE_PICTURES keeps a picture of
// each.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "loaders/qt/CConfigureLoadGGM02Dlg.h"
#include "loaders/qt/CConfigureLoadGeoid99.h"
#include "loaders/qt/CConfigureLoadWebpagesDlg.h"
#include "loaders/qt/CConfigureUnifileDlg.h"
#include "loaders/qt/CConfigureUnifileProgressDlg.h"
#include "loaders/qt/CLoaderProgressDlg.h"
#include "loaders/tables/GeoidUserMap.h"
#include "shell/CMainFrame.h"
#include "frameapi/CatalogIds.h"
#include "tests/app/GuidePicture.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/support/GeoidGridFile.h"
#include "tests/support/UnifileFileWriter.h"
#include "tests/sim/SimBulkStore.h"
#include "tests/supportqt/PumpEvents.h"
#include "views/CNewMessageViewReceiverOptions.h"
#include "views/CReceiverOptionsPaneFileUpload.h"

namespace {

namespace fs = std::filesystem;
using Pane = CReceiverOptionsPaneFileUpload;

// Helpers that drive the loaders as a user does. Upload opens a loader through the Receiver
// Options pane, Opened waits for the loader's window, and PingedSince checks that the loader
// looked for the receiver.
class GuideLoaderPicturesTest : public GuideProgramFixture {
  protected:
    // Opens "Receiver Options", fills the upload pane and presses Upload.
    void Upload(const std::string& path, int choice) {
        // The command opens the Receiver Options view, which is then found by its view id.
        frame->OnCommand(CommandId::kViewReceiverOptions);
        auto* view = dynamic_cast<CNewMessageViewReceiverOptions*>(frame->FindView(ViewId::kReceiverOptions));
        ASSERT_NE(view, nullptr);
        Pane* pane = view->UploadPane();
        ASSERT_TRUE(PumpUntil([&] { return pane->isVisible(); }));
        qobject_cast<QLineEdit*>(pane->Control(Pane::kPathEdit))->setText(QString::fromStdString(path));
        // choice is the pane's control id of the button picking a loader, for example
        // Pane::kReceiverFirmware.
        qobject_cast<QAbstractButton*>(pane->Control(choice))->click();
        auto* upload = qobject_cast<QAbstractButton*>(pane->Control(Pane::kUploadButton));
        // Upload must be enabled for every case below, including the geoid model, whose path is
        // empty.
        ASSERT_TRUE(upload->isEnabled());
        upload->click();
    }
    // Returns the first child of the main frame of that type. The wait also ends on timeout, so a
    // found but hidden dialog can come back; null means none was found.
    template <typename Dialog>
    Dialog* Opened() const {
        Dialog* dialog = nullptr;
        PumpUntil([&] {
            dialog = frame->findChild<Dialog*>();
            return dialog != nullptr && dialog->isVisible();
        });
        return dialog;
    }
    // The receiver was pinged after the loader opened.
    bool PingedSince(size_t before) {
        // The search starts at the before offset. If 200 bytes were heard earlier, only bytes from
        // 200 on count, so the ping sent while connecting is not mistaken for the loader's.
        return PumpUntil([&] {
            return receiver.Protocol().ReceivedBytes().find("[PING]", before) != std::string::npos;
        });
    }
};

TEST_F(GuideLoaderPicturesTest, TheFirmwareLoaderOpensAndFindsTheReceiversPort) {
    ConnectThroughDialog();
    // Taken after connecting, so the connection's own ping lies before this offset.
    const size_t before = receiver.Protocol().ReceivedBytes().size();
    Upload(TempPath("receiver.s19"), Pane::kReceiverFirmware);
    auto* dialog = Opened<CConfigureLoadFirmwareDlg>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(PingedSince(before));
    // A nonzero ReceiverPortId means the loader has found the receiver's port.
    EXPECT_TRUE(PumpUntil([&] { return dialog->ReceiverPortId() != 0; }));
    // The image is chosen in the loader itself.
    qobject_cast<QLineEdit*>(dialog->Control(CConfigureLoadFirmwareDlg::kFileEdit))
        ->setText(QString::fromStdString(TempPath("receiver.s19")));
    SaveGuidePicture(*dialog, QStringLiteral("loader-firmware.png"));
}

TEST_F(GuideLoaderPicturesTest, TheWebPageLoaderOpensAndFindsTheReceiversPort) {
    ConnectThroughDialog();
    // The web page loader is given a folder, so the folder is created first.
    fs::create_directory(TempPath("pages"));
    const size_t before = receiver.Protocol().ReceivedBytes().size();
    Upload(TempPath("pages"), Pane::kWebpageLoader);
    auto* dialog = Opened<CConfigureLoadWebpagesDlg>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(PingedSince(before));
    EXPECT_TRUE(PumpUntil([&] { return dialog->ReceiverPortId() != 0; }));
    SaveGuidePicture(*dialog, QStringLiteral("loader-webpages.png"));
}

TEST_F(GuideLoaderPicturesTest, TheGeoidModelLoaderOpensWithTheBuiltInModel) {
    ConnectThroughDialog();
    // No file is given; Start must be enabled with the built-in model alone.
    Upload("", Pane::kLoadGGM02);
    auto* dialog = Opened<CConfigureLoadGGM02Dlg>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->Control(CConfigureLoadGGM02Dlg::kStartButton)->isEnabled());
    SaveGuidePicture(*dialog, QStringLiteral("loader-geoid-model.png"));
}

TEST_F(GuideLoaderPicturesTest, TheHeightMapLoaderUploadsTheChosenMapInItsProgressWindow) {
    // The bulk store is installed on the simulated protocol before connecting. The upload lands in
    // it, and its stored type is checked at the end.
    auto store = std::make_shared<SimBulkStore>();
    SimBulkStore::Install(receiver.Protocol(), store);
    ConnectThroughDialog();
    const std::string path = TempPath("heights.bin");
    {
        std::ofstream file(path, std::ios::binary);
        file << GridFile(GridSpec{});
    }
    Upload(path, Pane::kGeoidHeightMap);
    auto* dialog = Opened<CConfigureLoadGeoid99>();
    ASSERT_NE(dialog, nullptr);
    // The map is chosen in the loader itself.
    EXPECT_FALSE(dialog->Control(CConfigureLoadGeoid99::kStartButton)->isEnabled());
    qobject_cast<QLineEdit*>(dialog->Control(CConfigureLoadGeoid99::kPathEdit))->setText(QString::fromStdString(path));
    ASSERT_TRUE(PumpUntil([&] { return dialog->Control(CConfigureLoadGeoid99::kStartButton)->isEnabled(); }));
    qobject_cast<QCheckBox*>(dialog->Control(CConfigureLoadGeoid99::kRestartCheck))->setChecked(false);
    SaveGuidePicture(*dialog, QStringLiteral("loader-height-map.png"));

    // The end of the upload is told in a box, over the progress window with its whole log.
    prompter.beforeAnswer = [&] {
        // Runs just before the prompter answers the end-of-upload box, while the progress window
        // is still shown with its full log.
        if (auto* progress = frame->findChild<CLoaderProgressDlg*>(); progress != nullptr && progress->isVisible())
            SaveGuidePicture(*progress, QStringLiteral("loader-progress.png"));
    };
    qobject_cast<QAbstractButton*>(dialog->Control(CConfigureLoadGeoid99::kStartButton))->click();
    // The upload's end is told in exactly one question box.
    ASSERT_TRUE(PumpUntil([&] { return !prompter.questions.empty(); }));
    ASSERT_EQ(prompter.questions.size(), 1u);
    EXPECT_EQ(prompter.questions[0].text, "Load successful!\nYou must restart the receiver for new GEOID99 to take effect");
    EXPECT_EQ(store->StoredType(), GeoidUserMap::kTableType);
}

TEST_F(GuideLoaderPicturesTest, TheMultiImageLoaderFindsTheReceiverAndOffersTheFilesImages) {
    UnifileImageSpec ioImage;
    ioImage.productRest = "PIO APP";
    ioImage.address = 0x400000;
    ioImage.version[2] = 4;  // even, as the simulated non-production receiver takes
    UnifileImageSpec navImage;
    navImage.productRest = "NAV";
    UnifileFileWriter writer;
    writer.AddImage(ioImage);
    writer.AddImage(navImage);
    const std::string path = TempPath("receiver.uni");
    {
        std::ofstream file(path, std::ios::binary);
        file << writer.Text();
    }
    // The multi-image file is written before connecting and uploading.
    ConnectThroughDialog();
    Upload(path, Pane::kUnifiedFileLoader);
    auto* search = Opened<CConfigureUnifileDlg>();
    ASSERT_NE(search, nullptr);
    // The search ends in the download window, run modally: it is looked at and closed from within.
    CConfigureUnifileProgressDlg* download = nullptr;
    QString searchLog;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Does nothing once the download window is taken, or while the search has not yet learned
        // the serial.
        if (download != nullptr || (searchLog.isEmpty() && !search->Search().SerialKnown())) return;
        // The search log is copied and pictured once, when the serial first becomes known.
        if (searchLog.isEmpty()) {
            searchLog = search->LogText();
            SaveGuidePicture(*search, QStringLiteral("loader-multi-image.png"));
        }
        download = frame->findChild<CConfigureUnifileProgressDlg*>();
        // Looked at once it offers the file's images, which are read off the UI thread.
        if (download == nullptr || !download->isVisible() ||
            !download->Control(CConfigureUnifileProgressDlg::kStart)->isEnabled()) {
            // The window is not taken until it is shown and Start is enabled. Until then the next
            // tick looks again.
            download = nullptr;
            return;
        }
        EXPECT_TRUE(qobject_cast<QCheckBox*>(download->Control(CConfigureUnifileProgressDlg::kDiskIds[0]))
                        ->text()
                        .contains(QStringLiteral("PIO APP")));
        SaveGuidePicture(*download, QStringLiteral("loader-multi-image-download.png"));
        // Closing ends the modal loop, so the wait below can see download set.
        download->OnClose();
    });
    watch.start(20);
    ASSERT_TRUE(PumpUntil([&] { return download != nullptr; })) << search->LogText().toStdString();
    // The log copied when the serial became known must show the ping answered on serial port 1.
    EXPECT_TRUE(searchLog.contains(QStringLiteral("Received PING for Serial Port : 1"))) << searchLog.toStdString();
}

}  // namespace
