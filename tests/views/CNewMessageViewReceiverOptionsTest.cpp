/*
 * Drives the receiver-options view in tests. One test runs against the simulated receiver and
 * checks that the firmware-info pane's refresh sends a version query and that the replies fill its
 * rows. A fixture of its own builds the view with chosen loader factories to check the upload
 * pane. The upload tests pick a radio button, call OnUpload directly, and read the prompter's
 * questions to see which choices were refused and why. Connection state comes from the fixture's
 * network and serial helpers, and repeated uploads are expected to reuse the same loader window.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QDockWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "widgets/CDockingPaneTabbedContainer.h"
#include "tests/views/SimulatedReceiverViewFixture.h"
#include "views/CNewMessageViewReceiverOptions.h"
#include "views/CReceiverOptionsPaneFileUpload.h"
#include "views/CReceiverOptionsPaneFirmwareInfo.h"
#include "views/FirmwareComponent.h"

namespace {

using Pane = CReceiverOptionsPaneFileUpload;
using OptionsView = CNewMessageViewReceiverOptions;

// Presses the refresh button on the firmware-info pane's title bar. A failed ASSERT returns only
// from this helper, so a missing pane or a title bar of another type skips the click while the
// test carries on.
void ClickRefresh(OptionsView& view) {
    QDockWidget* pane = view.GetDockingPanes()->FindPane(OptionsView::kFirmwareInfoPane);
    ASSERT_NE(pane, nullptr);
    auto* caption = qobject_cast<CDockingPaneTabbedContainer*>(pane->titleBarWidget());
    ASSERT_NE(caption, nullptr);
    caption->ClickButton(CDockingPaneTabbedContainer::kRefreshButtonId);
}

// qobject_cast gives null when the control with this id is not a radio button, so callers that
// click the result must pass a radio id.
QRadioButton* Radio(OptionsView& view, int id) {
    return qobject_cast<QRadioButton*>(view.UploadPane()->Control(id));
}

// Joins each row's label and value with one space, so label "Boot 1:" and value "1.0.0" become
// "Boot 1: 1.0.0". The row count comes from FirmwareVersionTable, so the expected list must have
// that many entries.
std::vector<std::string> Rows(OptionsView& view) {
    std::vector<std::string> rows;
    for (int r = 0; r < FirmwareVersionTable::kRowCount; ++r)
        rows.push_back((view.FirmwareInfoPane()->LabelText(r) + " " + view.FirmwareInfoPane()->ValueText(r))
                           .toStdString());
    return rows;
}

using ReceiverOptionsSimulatorTest = SimulatedReceiverViewFixture;

// The simulated receiver answers any VERSION command with seven lines, and six of them fill the
// six rows. Leading spaces in the value are dropped: "NAV, 2.3.1" and "BOOT2,1.0.2" both give a
// bare version. Markup such as "<b>4.1</b>" is shown as received.
TEST_F(ReceiverOptionsSimulatorTest, RefreshAsksForTheVersionsAndTheRepliesFillTheirRows) {
    receiver.Protocol().Handle("VERSION", [](SimReceiverState&, const SimCommand&) {
        return std::string("[VERSION]NAV, 2.3.1\r\n[VERSION]BOOT1, 1.0.0\r\n[VERSION]BOOT2,1.0.2\r\n"
                           "[VERSION]PIOBOOT, 0.9.4\r\n[VERSION]PIOAPP, <b>4.1</b>\r\n"
                           "[VERSION]BLUETOOTH, BT 7.0\r\n[VERSION]RECEIVER,SIMRX,1.04.2\r\n");
    });
    OptionsView view(services, model, {}, &host);
    ShowAndConnect(view, 700, 520);
    ClickRefresh(view);
    // Waits for the Bluetooth line, the last one that has a row, before reading the rows.
    ASSERT_TRUE(router.DrainUntil(
        [&] { return !view.Versions().VersionOf(FirmwareComponent::COMPONENT_BLUETOOTH).empty(); }));

    const std::vector<std::string> expected = {"Navigation: 2.3.1", "Boot 1: 1.0.0",     "Boot 2: 1.0.2",
                                               "PIO Boot: 0.9.4",   "PIO App: <b>4.1</b>", "Bluetooth: BT 7.0"};
    EXPECT_EQ(Rows(view), expected);
    SavePicture(view, QStringLiteral("recvopts-view.png"));

    // A second refresh starts from empty rows.
    ClickRefresh(view);
    // Nothing is drained after this click, so the empty first value shows that the refresh clears
    // the rows itself, before any reply arrives.
    EXPECT_EQ(view.FirmwareInfoPane()->ValueText(0), QString());
}

// Builds the view itself so each test can choose the loader factories; the view lives in options
// until the fixture is torn down.
class ReceiverOptionsUploadTest : public MessageViewFixture {
  protected:
    // The firmware and web-page loaders are plain stand-in dialogs unless the test gives its own.
    OptionsView& Make(ReceiverOptionsLoaders loaders = {}, bool standIns = true) {
        // Only empty factories are filled in, so a factory the test passes is kept. When the
        // second argument is false, missing factories stay empty and the view has no such loader.
        if (standIns && !loaders.makeFirmwareLoader)
            loaders.makeFirmwareLoader = [this](QWidget* parent) { return Made(firmwareMade, parent); };
        if (standIns && !loaders.makeWebpageLoader)
            loaders.makeWebpageLoader = [this](QWidget* parent) { return Made(webpageMade, parent); };
        options = std::make_unique<OptionsView>(services, model, std::move(loaders), &host);
        return *options;
    }
    // Counts each dialog it makes and gives it the supplied parent, so Qt deletes it along with
    // that parent.
    static QDialog* Made(int& count, QWidget* parent) {
        ++count;
        return new QDialog(parent);
    }
    // Renders each prompter question as "caption: text", in the order asked, which is the form the
    // tests compare against.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& question : prompter.questions) texts.push_back(question.caption + ": " + question.text);
        return texts;
    }
    // Clicks the radio as a user would, then calls OnUpload directly, because the upload button
    // can be disabled for some choices, such as the unified loader with an empty path.
    void Upload(int radioId) {
        Radio(*options, radioId)->click();
        options->UploadPane()->OnUpload();
    }

    // How many dialogs each default factory has made; these counts show that repeated uploads
    // reuse one window.
    int firmwareMade = 0;
    int webpageMade = 0;
    std::unique_ptr<OptionsView> options;
};

// The upload button starts disabled with nothing chosen. The unified file loader enables it only
// while the path is non-empty; any other choice enables it at once and disables the path field.
// The radios are exclusive, and a second click on the checked one does not clear it.
TEST_F(ReceiverOptionsUploadTest, UnifiedFileLoaderWantsAPathTheOthersDisableIt) {
    OptionsView& v = Make();
    auto* upload = v.UploadPane()->Control(Pane::kUploadButton);
    auto* path = qobject_cast<QLineEdit*>(v.UploadPane()->Control(Pane::kPathEdit));
    EXPECT_FALSE(upload->isEnabled());
    EXPECT_EQ(v.UploadPane()->CheckedChoice(), UploadChoice::None);

    Radio(v, Pane::kUnifiedFileLoader)->click();
    EXPECT_FALSE(upload->isEnabled());
    path->setText("f");
    EXPECT_TRUE(upload->isEnabled());
    path->clear();
    EXPECT_FALSE(upload->isEnabled());

    Radio(v, Pane::kLoadGGM02)->click();
    EXPECT_TRUE(upload->isEnabled());
    EXPECT_FALSE(path->isEnabled());
    EXPECT_TRUE(Radio(v, Pane::kLoadGGM02)->isChecked());
    EXPECT_FALSE(Radio(v, Pane::kUnifiedFileLoader)->isChecked());
    // Clicking the checked button again keeps it checked.
    Radio(v, Pane::kLoadGGM02)->click();
    EXPECT_EQ(v.UploadPane()->CheckedChoice(), UploadChoice::LoadGGM02);
}

// Without a connection, the GGM02 and geoid-height-map choices get the same Not Connected
// question, while the web-page and firmware loaders open anyway. Both factories have already run
// once before the firmware choice, and two web-page uploads show the same window. The question
// count staying at two shows that neither loader prompted.
TEST_F(ReceiverOptionsUploadTest, UnconnectedOnlyTheLoadersThatProbeThePortOpenAndTheSameWindowShowsAgain) {
    OptionsView& v = Make();
    Upload(Pane::kLoadGGM02);
    Upload(Pane::kGeoidHeightMap);
    EXPECT_EQ(Messages(), std::vector<std::string>(
                              2, "Not Ready: Not Connected; Please make a connection and try again."));

    Upload(Pane::kWebpageLoader);
    Upload(Pane::kWebpageLoader);
    EXPECT_TRUE(v.WebpageLoader()->isVisible());
    EXPECT_EQ(webpageMade, 1);
    EXPECT_EQ(firmwareMade, 1);
    Upload(Pane::kReceiverFirmware);
    EXPECT_TRUE(v.FirmwareLoader()->isVisible());
    EXPECT_EQ(prompter.questions.size(), 2u);
    v.WebpageLoader()->hide();
    v.FirmwareLoader()->hide();
}

TEST_F(ReceiverOptionsUploadTest, ConnectedIsTheReceiverPortOrTheNetworkAndBluetoothOnlyThePort) {
    OptionsView& v = Make();
    struct Step {
        const char* what;
        std::function<void()> change;
        bool connected;
        bool bluetooth;
    };
    // The steps apply in order, so each row's expectations hold for its change on top of all
    // earlier ones. Choosing the Bluetooth link alone connects nothing. The network counts as
    // connected but never as Bluetooth. Bluetooth needs the receiver port open while that link is
    // chosen. After the port closes, the network keeps the receiver connected until it closes too.
    const Step steps[] = {
        {"nothing open", [] {}, false, false},
        {"Bluetooth chosen, no port open", [&] { configurator->Port().SetBluetoothLink(true); }, false, false},
        {"the network open", [&] { OpenNetwork(); }, true, false},
        {"the receiver port open over Bluetooth", [&] { OpenSerial(); }, true, true},
        {"a serial link chosen", [&] { configurator->Port().SetBluetoothLink(false); }, true, false},
        {"the receiver port closed", [&] { configurator->Channel(kPort).CloseSerialInput(); }, true, false},
        {"the network closed", [&] { configurator->Ethernet().Close(); }, false, false},
        {"the receiver port open", [&] { OpenSerial(); }, true, false},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(v.UploadPane()->IsReceiverConnected(), step.connected) << step.what;
        EXPECT_EQ(v.UploadPane()->IsBluetoothConnected(), step.bluetooth) << step.what;
    }
}

// With the receiver port open over a Bluetooth link, the firmware and web-page choices are both
// refused with the Bluetooth question, and neither loader window becomes visible.
TEST_F(ReceiverOptionsUploadTest, OverBluetoothNothingOpens) {
    OptionsView& v = Make();
    configurator->Port().SetBluetoothLink(true);
    OpenSerial();
    Upload(Pane::kReceiverFirmware);
    Upload(Pane::kWebpageLoader);
    EXPECT_FALSE(v.FirmwareLoader()->isVisible());
    EXPECT_FALSE(v.WebpageLoader()->isVisible());
    EXPECT_EQ(Messages(),
              std::vector<std::string>(
                  2, "Not Ready: This Function is Not Supported over Bluetooth; Please re-connect and try again."));
}

TEST_F(ReceiverOptionsUploadTest, ConnectedTheMadeLoadersOpen) {
    QString multiImagePath;
    int gravityModelsMade = 0;
    QDialog* userGeoidLoader = nullptr;
    ReceiverOptionsLoaders loaders;
    // Counting calls here shows that a second GGM02 upload reuses the first loader instead of
    // making another.
    loaders.makeGravityModelLoader = [&](QWidget* parent) {
        ++gravityModelsMade;
        return new QDialog(parent);
    };
    loaders.makeUserGeoidLoader = [&](QWidget* parent) { return userGeoidLoader = new QDialog(parent); };
    // The unified file loader is not a window; its runner only receives the path field's text,
    // here "/tmp/unit.S19".
    loaders.runMultiImageLoader = [&](const QString& path, QWidget*) { multiImagePath = path; };
    OptionsView& v = Make(std::move(loaders));
    // An open network counts as connected, so none of the uploads below should prompt.
    OpenNetwork();

    Upload(Pane::kLoadGGM02);
    Upload(Pane::kLoadGGM02);
    EXPECT_EQ(gravityModelsMade, 1);
    qobject_cast<QLineEdit*>(v.UploadPane()->Control(Pane::kPathEdit))->setText("/tmp/unit.S19");
    Upload(Pane::kUnifiedFileLoader);
    EXPECT_EQ(multiImagePath, QStringLiteral("/tmp/unit.S19"));
    Upload(Pane::kGeoidHeightMap);
    ASSERT_NE(userGeoidLoader, nullptr);
    EXPECT_TRUE(userGeoidLoader->isVisible());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // Clearing the choices and uploading anyway gives the Nothing Selected question as the last
    // one asked.
    v.UploadPane()->ResetChoices();
    v.UploadPane()->OnUpload();
    EXPECT_EQ(Messages().back(), "Nothing Selected: No Action Selected! Push a Radio Button and Try Again.");
}

// With no firmware or web-page factory the view keeps null loaders, and choosing either neither
// makes one nor asks a question.
TEST_F(ReceiverOptionsUploadTest, WithoutFirmwareAndWebPageLoadersTheirChoicesOpenNothing) {
    OptionsView& v = Make({}, false);
    EXPECT_EQ(v.FirmwareLoader(), nullptr);
    EXPECT_EQ(v.WebpageLoader(), nullptr);
    Upload(Pane::kReceiverFirmware);
    Upload(Pane::kWebpageLoader);
    EXPECT_EQ(v.FirmwareLoader(), nullptr);
    EXPECT_EQ(v.WebpageLoader(), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ReceiverOptionsUploadTest, RefreshOnTheNetworkOnlyEmptiesTheRowsAndAsksThere) {
    OptionsView& v = Make();
    FakeDevice* network = OpenNetwork();
    // Shows the view through the router's WM_SHOW_MESSAGE_VIEW, which must return 0. Draining lets
    // the view act on the message before the reply is delivered.
    ASSERT_EQ(router.Router().SendMessage(v.GetWindowHandle(), WM_SHOW_MESSAGE_VIEW, 0, 1), 0);
    router.Router().Drain();
    Deliver(network, "[VERSION]NAV, 2.3.1\r\n");
    ASSERT_EQ(v.FirmwareInfoPane()->ValueText(0), QStringLiteral("2.3.1"));
    // The packet count before the click separates what the refresh sends, exactly one
    // "[VERSION]\r\n", from anything sent earlier on the network device.
    const size_t before = network->Packets().size();
    ClickRefresh(v);
    EXPECT_EQ(v.FirmwareInfoPane()->ValueText(0), QString());
    const std::vector<std::string> sent = network->Packets();
    EXPECT_EQ(std::vector<std::string>(sent.begin() + before, sent.end()), std::vector<std::string>{"[VERSION]\r\n"});
}

}  // namespace
