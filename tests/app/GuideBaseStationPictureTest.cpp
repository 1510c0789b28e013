// The simulated receiver as a base: Tessaview's "Base Station" window with a typed position, a
// survey under way and our caster serving a mountpoint; an NTRIP 1 client of the caster and
// rtklib's str2str get the base's frames, every one whole and the same. TESSAVIEW_GUIDE_PICTURES keeps a picture of the window.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "basestation/qt/CConfigureBaseStationDlg.h"
#include "frameapi/CatalogIds.h"
#include "message/Rtcm3Framer.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverStateObserver.h"
#include "platform/qt/DialogControl.h"
#include "shell/CMainFrame.h"
#include "shell/ViewToolCatalog.h"
#include "tests/app/GuidePicture.h"
#include "tests/app/GuideProgramFixture.h"
#include "tests/support/FreeTcpPort.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/ShareTestClient.h"
#include "tests/supportqt/MainFrameTestProbe.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

using BaseDialog = CConfigureBaseStationDlg;

// Counts the measurement frames the receiver model took.
class MeasurementCounter : public ReceiverStateObserver {
  public:
    explicit MeasurementCounter(ReceiverModel& model) : model_(model) { model_.AddStateObserver(*this); }
    ~MeasurementCounter() { model_.RemoveStateObserver(*this); }
    void OnReceiverState(const ReceiverState&, ReceiverStateMask changes, const ReceiverUpdate&) override {
        if (changes & ReceiverStateChange::kMeasurements) ++count;
    }
    int count = 0;

  private:
    ReceiverModel& model_;
};

class GuideBaseStationPictureTest : public GuideProgramFixture {};

TEST_F(GuideBaseStationPictureTest, TheReceiverFeedsOurCasterAndItsClientGetsEveryFrameWhole) {
    ConnectThroughDialog();
    frame->OnCommand(CommandId::kToolBaseStation);
    auto* dialog =
        qobject_cast<BaseDialog*>(MainFrameTestProbe(*frame).FindConfigDialog(ToolId::kBaseStation));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return dialog->isVisible(); }));
    BaseStationSession& session = parts.Sessions().Base().Session();

    // Nothing goes out before a position. The whole second is taken before the position is set: a
    // frame sent then would go out before the caster's clients are there to get it.
    MeasurementCounter measurements(services.Model());
    StreamSecond();
    ASSERT_TRUE(PumpUntil([&] { return measurements.count >= 11; }));
    EXPECT_EQ(session.State().framesSent, 0u);

    FindControl<QLineEdit>(*dialog, BaseDialog::kLatitude)->setText(QStringLiteral("46.947456"));
    FindControl<QLineEdit>(*dialog, BaseDialog::kLongitude)->setText(QStringLiteral("7.440462"));
    FindControl<QLineEdit>(*dialog, BaseDialog::kHeight)->setText(QStringLiteral("603.25"));
    FindControl<QDoubleSpinBox>(*dialog, BaseDialog::kAntennaHeight)->setValue(1.5);
    FindControl<QPushButton>(*dialog, BaseDialog::kUsePosition)->click();
    ASSERT_TRUE(session.State().position);
    const int port = FreeTcpPort();
    FindControl<QSpinBox>(*dialog, BaseDialog::kCasterPort)->setValue(port);
    FindControl<QLineEdit>(*dialog, BaseDialog::kCasterMount)->setText(QStringLiteral("BERN"));
    FindControl<QPushButton>(*dialog, BaseDialog::kCasterStart)->click();
    ASSERT_TRUE(parts.Sessions().Base().CasterRunning()) << parts.Sessions().Base().CasterError();
    FindControl<QPushButton>(*dialog, BaseDialog::kSurveyStart)->click();

    ShareTestClient client(port);
    ASSERT_TRUE(client.Connected());
    ASSERT_TRUE(client.Send("GET /BERN HTTP/1.0\r\nUser-Agent: NTRIP TessaviewTest/1.0\r\n\r\n"));
    const std::string answer = "ICY 200 OK\r\n";
    ASSERT_TRUE(PumpUntil([&] { return client.Pump() && client.Received().size() >= answer.size(); }));
    ASSERT_EQ(client.Received().substr(0, answer.size()), answer);
    const size_t before = client.Received().size();
    // rtklib's str2str as a second client of the caster.
    const TempDirectory files;
    const std::string copy = files.PathOf("str2str.rtcm3");
    RunningChildProcess str2str(
        {"str2str", "-in", "ntrip://127.0.0.1:" + std::to_string(port) + "/BERN", "-out", "file://" + copy},
        files.PathOf("str2str.err"));
    ASSERT_TRUE(str2str.Started()) << str2str.Error();
    const auto clientsShown = [&](const char* count) {
        const auto* outputs = FindControl<QTableWidget>(*dialog, BaseDialog::kOutputs);
        return outputs->rowCount() == 4 && outputs->item(0, 4) &&
               outputs->item(0, 4)->text() == QString::fromLatin1(count);
    };
    ASSERT_TRUE(PumpUntil([&] { return clientsShown("2"); }));
    for (int second = 0; second < 5; ++second) StreamSecond();
    ASSERT_TRUE(PumpUntil([&] {
        client.Pump();
        return session.State().framesSent > 10 &&
               client.Received().size() - before >= session.State().bytesSent;
    }));

    // Every frame the session sent, whole and in order: no byte outside a frame, no broken one.
    Rtcm3Framer framer;
    size_t frames = 0;
    bool stationFirst = false;
    framer.Feed(std::string_view(client.Received()).substr(before), [&](std::string_view, int number) {
        if (frames++ == 0) stationFirst = number == 1006;
    });
    EXPECT_EQ(frames, session.State().framesSent);
    EXPECT_TRUE(stationFirst);
    EXPECT_EQ(framer.SkippedBytes(), 0u);
    EXPECT_EQ(framer.BrokenFrames(), 0u);

    // The caster's row counts its client.
    ASSERT_TRUE(PumpUntil([&] {
        const auto* outputs = FindControl<QTableWidget>(*dialog, BaseDialog::kOutputs);
        return outputs->rowCount() == 4 && outputs->item(0, 4) &&
               outputs->item(0, 4)->text() == QStringLiteral("1") &&
               outputs->item(0, 2)->text() != QStringLiteral("0 bytes");
    }));
    SaveGuidePicture(*dialog, QStringLiteral("base-station.png"));
}

}  // namespace
