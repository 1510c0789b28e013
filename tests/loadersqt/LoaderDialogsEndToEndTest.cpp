#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <map>
#include <memory>

#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "loaders/qt/CConfigureLoadWebpagesDlg.h"
#include "tests/loaders/SRecordText.h"
#include "tests/loadersqt/LoaderEndToEndFixture.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimWebStore.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"

namespace {

using LoaderDialogsEndToEndTest = LoaderEndToEndFixture;

TEST_F(LoaderDialogsEndToEndTest, AnImageThroughTheFirmwareDialogLandsInTheBootLoaderAtItsAddresses) {
    auto target = std::make_shared<SimBootLoaderTarget>(SteadySimClock::Shared());
    SimBootLoaderTarget::Install(receiver.Protocol(), target);
    TempFile image(SRecordText::S0("HDR") + SRecordText::Image(0x8000, 700, 32) +
                   SRecordText::Image(0x9000, 100, 20));

    CConfigureLoadFirmwareDlg dialog(nullptr, configurator, clock);
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadFirmwareDlg::kFileEdit))
        ->setText(QString::fromStdString(image.Path().string()));
    qobject_cast<QComboBox*>(dialog.Control(CConfigureLoadFirmwareDlg::kBufferList))->setCurrentText("Short");
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return dialog.ReceiverPortId() == 1; }));

    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Load successfully!"});
    EXPECT_FALSE(dialog.isVisible());
    std::map<uint32_t, uint8_t> expected;
    for (uint32_t a = 0x8000; a < 0x8000 + 700; ++a) expected[a] = SRecordText::PatternByte(a);
    for (uint32_t a = 0x9000; a < 0x9000 + 100; ++a) expected[a] = SRecordText::PatternByte(a);
    EXPECT_EQ(target->Programmed(), expected);
    EXPECT_EQ(target->SetupLow(), 0x8000u);
    EXPECT_EQ(target->SetupHigh(), 0x9000u + 99);
}

TEST_F(LoaderDialogsEndToEndTest, AWebFolderThroughTheWebPageDialogsLandsOnTheDrive) {
    auto store = std::make_shared<SimWebStore>();
    SimWebStore::Install(receiver.Protocol(), store);
    TempDirectory dir;
    std::string big(3000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = char(i * 13 + 5);
    dir.Write("site/qzt/index.htm", "<html>tessaview</html>");
    dir.Write("site/qzt/img/Logo.gif", big);

    CConfigureLoadWebpagesDlg dialog(nullptr, configurator, clock);
    qobject_cast<QLineEdit*>(dialog.Control(CConfigureLoadWebpagesDlg::kFolderEdit))
        ->setText(QString::fromStdString(dir.PathOf("site/qzt")));
    dialog.show();
    ASSERT_TRUE(WaitUntil([&] { return dialog.ReceiverPortId() == 1; }));

    GuardModalRun(&dialog);
    dialog.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Loaded successfully!"});
    EXPECT_FALSE(dialog.isVisible());
    const std::map<std::string, std::string> expected = {{"A:/WEB/QZT/INDEX.HTM", "<html>tessaview</html>"},
                                                         {"A:/WEB/QZT/IMG/LOGO.GIF", big}};
    EXPECT_EQ(store->Drive(), expected);
}

}  // namespace
