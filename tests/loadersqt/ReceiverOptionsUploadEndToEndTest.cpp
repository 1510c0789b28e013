#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <map>
#include <memory>

#include "loaders/qt/CConfigureLoadFirmwareDlg.h"
#include "tests/support/SRecordText.h"
#include "tests/loadersqt/LoaderEndToEndFixture.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/support/TempFile.h"
#include "tests/supportqt/PumpEvents.h"
#include "views/CNewMessageViewReceiverOptions.h"
#include "views/CReceiverOptionsPaneFileUpload.h"

namespace {

using ReceiverOptionsUploadEndToEndTest = LoaderEndToEndFixture;

TEST_F(ReceiverOptionsUploadEndToEndTest, ReceiverOptionsUploadASmallImageToTheSimulatedBootLoaderThroughTheFirmwareLoader) {
    auto target = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    SimBootLoaderTarget::Install(receiver.Protocol(), target);
    TempFile image(SRecordText::S0("HDR") + SRecordText::Image(0x8000, 300, 32));

    ReceiverOptionsLoaders loaders;
    loaders.makeFirmwareLoader = [this](QWidget* parent) -> QDialog* {
        return new CConfigureLoadFirmwareDlg(services, loader.session, receiverPort, clock, parent);
    };
    GlonassChannelTable glonassChannels;
    ReceiverModel model(glonassChannels);
    CNewMessageViewReceiverOptions view(services, model, std::move(loaders), nullptr);
    CReceiverOptionsPaneFileUpload& pane = *view.UploadPane();
    qobject_cast<QRadioButton*>(pane.Control(CReceiverOptionsPaneFileUpload::kReceiverFirmware))->click();
    pane.OnUpload();
    CConfigureLoadFirmwareDlg& loader = *qobject_cast<CConfigureLoadFirmwareDlg*>(view.FirmwareLoader());
    ASSERT_TRUE(loader.isVisible());

    qobject_cast<QLineEdit*>(loader.Control(CConfigureLoadFirmwareDlg::kFileEdit))
        ->setText(QString::fromStdString(image.Path().string()));
    qobject_cast<QComboBox*>(loader.Control(CConfigureLoadFirmwareDlg::kBufferList))->setCurrentText("Short");
    ASSERT_TRUE(PumpUntil([&] { return loader.ReceiverPortId() == 1; }));
    GuardModalRun(&loader);
    loader.OnLoad();

    EXPECT_EQ(Messages(), std::vector<std::string>{"Load successfully!"});
    std::map<uint32_t, uint8_t> expected;
    for (uint32_t a = 0x8000; a < 0x8000 + 300; ++a) expected[a] = SRecordText::PatternByte(a);
    EXPECT_EQ(target->Programmed(), expected);
}

}  // namespace
