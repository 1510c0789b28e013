#include <gtest/gtest.h>

#include <memory>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIODeviceFactory.h"
#include "loaders/SRecordFileSource.h"
#include "loaders/UnifileDownloadEngine.h"
#include "loaders/tables/UnifileParser.h"
#include "tests/loaders/ConfiguratorLoaderHost.h"
#include "tests/support/RecordingTraceOutput.h"
#include "tests/support/UnifileFileWriter.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SharedSteadyClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempFile.h"

namespace {

// The download's dialog over the real I/O layer: the receiver port through the configurator; the
// rest is recorded.
class ConfiguratorUnifileHost : public UnifileDownloadHost {
  public:
    explicit ConfiguratorUnifileHost(ConfiguratorLoaderHost& port) : port_(port) {}

    bool SendBytes(const std::vector<uint8_t>& bytes) override { return port_.SendBytes(bytes); }
    bool SendCommand(const std::string& text) override { return port_.SendCommand(text); }
    void SubscribeKeywords(const std::vector<std::string>& keywords) override {
        port_.SubscribeKeywords(keywords);
    }
    void UnsubscribeKeywords() override { port_.UnsubscribeKeywords(); }
    int CurrentBaud() const override { return port_.CurrentBaud(); }
    bool ReconfigurePort(const std::string& config, int baud) override {
        return port_.ReconfigurePort(config, baud);
    }
    bool ClosePort() override { return port_.ClosePort(); }
    bool OpenPort(const std::string& config) override { return port_.OpenPort(config); }
    void SetTimer(int periodMs) override { port_.SetTimer(periodMs); }
    void Log(const std::string& text) override { port_.Log(text); }
    void LogRaw(const std::string& text) override { port_.LogRaw(text); }
    void SetStatus(const std::string&) override {}
    void SetProgress(int) override {}
    void ShowMessage(const std::string& text, Icon icon) override { port_.ShowMessage(text, icon); }
    void EndDialog(Outcome outcome) override { port_.EndDialog(outcome); }
    bool SendEthernetCommand(const std::string&) override { return false; }
    bool CloseEthernetPort() override { return false; }
    std::string EthernetSettings() const override { return {}; }
    bool OpenEthernetPort(const std::string&) override { return false; }
    void SetWindowTitle(const std::string& text) override { title = text; }
    void SetBoxText(int, const std::string&) override {}
    void SetFirmwareLoadActive(bool) override {}

    std::string title;

  private:
    ConfiguratorLoaderHost& port_;
};

}  // namespace

TEST(UnifileDownloadEndToEnd, TwoImagesOverAPseudoTerminalLandOnBothBoards) {
    ScopedQueueRouter router;
    PtyReceiver receiver("1");
    auto nav = std::make_shared<SimBootLoaderTarget>(SharedSteadyClock());
    auto io = std::make_shared<SimIoBoard>(SharedSteadyClock());
    SimBootLoaderTarget::Install(receiver.Protocol(), nav);
    SimIoBoard::Install(receiver.Protocol(), io);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    ASSERT_TRUE(configurator.Port().OpenSerialInput(receiver.SlavePath() + ",115200,N,ZEPH,0,0", true));

    UnifileImageSpec pio;
    pio.productRest = "PIO APP";
    pio.address = 0x400000;
    pio.dataBytes = 3000;
    UnifileImageSpec navImage;
    navImage.productRest = "NAV";
    navImage.address = 0x10000;
    navImage.dataBytes = 6000;
    UnifileFileWriter writer;
    writer.AddImage(pio);
    writer.AddImage(navImage);
    TempFile file(writer.Text());

    UnifileTraceSettings settings;
    RecordingTraceOutput output;
    UnifileTrace trace(settings, output, [] { return std::tm{}; });
    SRecordFileSource source(file.OpenForReading());
    const UnifileImageTable table = UnifileParser::Parse(source, trace);
    ASSERT_EQ(table.count, 2);

    // 20 loader seconds pass in one real second: the resets' waits take about a second each.
    FakeClock clock(20);
    ConfiguratorLoaderHost port(configurator.Link(), configurator.Port(), router, clock, 115200);
    ConfiguratorUnifileHost host(port);
    UnifileDownloadSetup setup;
    setup.filePath = file.Path().string();
    setup.portKind = 1;
    setup.portName = receiver.SlavePath();
    UnifileDownloadEngine engine(setup, table, {{0, "pio", true}, {1, "nav", true}}, settings, trace, host,
                                 clock);
    const auto endWhenDone = [&] {
        if (!engine.Running())
            host.EndDialog(LoaderHost::Outcome::kOk);
    };
    engine.Start();
    ASSERT_TRUE(port.RunUntilEnded(
        [&](const std::string& name, const uint8_t* data, size_t size) {
            engine.OnPacket(name, data, size);
            endWhenDone();
        },
        [&] {
            engine.OnTimer();
            endWhenDone();
        },
        600000))
        << ::testing::PrintToString(output.lines);

    EXPECT_EQ(host.title, "Finished with All Downline Loads") << ::testing::PrintToString(output.lines);
    EXPECT_EQ(io->BootLoader().Programmed(), UnifileImageBytes(pio));
    EXPECT_EQ(nav->Programmed(), UnifileImageBytes(navImage));
    EXPECT_EQ(io->Resets(), 1);  // the navigation image came last
    EXPECT_EQ(engine.TotalBytes(), 9000);
}
