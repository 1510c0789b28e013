#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "loaders/BootLoadFunction.h"
#include "loaders/SRecordFileSource.h"
#include "loaders/UnifileDownloadEngine.h"
#include "loaders/tables/BootLoaderErrorText.h"
#include "loaders/tables/UnifileParser.h"
#include "tests/loaders/SimLoaderClock.h"
#include "tests/loaders/SimUnifileHost.h"
#include "tests/loaders/tables/UnifileFileWriter.h"
#include "tests/sim/FakeSimClock.h"
#include "tests/sim/SimBootLoaderTarget.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/TempFile.h"

namespace {

using Engine = UnifileDownloadEngine;

class RecordingOutput : public UnifileTraceOutput {
  public:
    void AppendWindowLine(const std::string& line) override { lines.push_back(line); }
    bool AppendFileLine(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> lines;
};

UnifileImageSpec NavImage(size_t bytes, uint32_t address = 0x10000) {
    UnifileImageSpec spec;
    spec.productFirst = "VERIDON";
    spec.productRest = "NAV";
    spec.address = address;
    spec.dataBytes = bytes;
    return spec;
}

UnifileImageSpec PioImage(size_t bytes, uint32_t address = 0x400000) {
    UnifileImageSpec spec;
    spec.productFirst = "VERIDON";
    spec.productRest = "PIO APP";
    spec.address = address;
    spec.dataBytes = bytes;
    return spec;
}

// What the test writer puts into an image's data records.
std::map<uint32_t, uint8_t> ImageBytes(const UnifileImageSpec& spec) {
    std::map<uint32_t, uint8_t> bytes;
    for (size_t i = 0; i < spec.dataBytes; ++i) bytes[spec.address + uint32_t(i)] = uint8_t(i);
    return bytes;
}

class UnifileDownloadEngineTest : public ::testing::Test {
  protected:
    UnifileDownloadEngineTest() {
        SimBootLoaderTarget::Install(receiver_, nav_);
        SimIoBoard::Install(receiver_, io_);
    }

    void Add(const UnifileImageSpec& spec) {
        writer_.AddImage(spec);
        specs_.push_back(spec);
    }

    void Begin(uint8_t portKind, const std::string& fileText = "") {
        file_ = std::make_unique<TempFile>(writer_.Text());
        UnifileTrace parseTrace(settings_, output_, [] { return std::tm{}; });
        SRecordFileSource source(file_->OpenForReading());
        table_ = UnifileParser::Parse(source, parseTrace);
        std::vector<UnifileCheckBox> boxes;
        for (int i = 0; i < table_.count; ++i) boxes.push_back({i, "image " + std::to_string(i), checked_});
        if (!fileText.empty()) file_ = std::make_unique<TempFile>(fileText);
        UnifileDownloadSetup setup;
        setup.filePath = file_->Path().string();
        setup.portKind = portKind;
        setup.portName = "/dev/ttyS9";
        engine_ = std::make_unique<Engine>(setup, table_, boxes, settings_, trace_, host_, clock_);
        host_.port.SetPacketSink([this](const std::string& name, const uint8_t* data, size_t size) {
            engine_->OnPacket(name, data, size);
        });
        engine_->Start();
        host_.port.Deliver();
    }

    // One timer period at a time until the downloads end or maxSeconds pass.
    void Run(int maxSeconds, const std::function<bool()>& until = {}) {
        for (int64_t spent = 0;
             spent < int64_t(maxSeconds) * 1000 && engine_->CurrentState() != Engine::kStateNone;) {
            if (until && until()) return;
            Advance(host_.port.timerMs_ > 0 ? host_.port.timerMs_ : 1000);
            spent += host_.port.timerMs_ > 0 ? host_.port.timerMs_ : 1000;
        }
    }
    void Advance(int ms) {
        simClock_.Advance(std::chrono::milliseconds(ms));
        if (host_.port.timerMs_ > 0) engine_->OnTimer();
        host_.port.Deliver(nav_->TakeDueReplies() + io_->BootLoader().TakeDueReplies());
    }

    bool Said(const std::string& text) const {
        return std::any_of(output_.lines.begin(), output_.lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
    bool Finished() const { return Said("Finished All Downloads -- You may now push the Close button"); }

    // Load Data frames sent so far, as (pass, address).
    std::vector<std::pair<int, uint32_t>> LoadFrames() const {
        std::vector<std::pair<int, uint32_t>> loads;
        for (const std::vector<uint8_t>& frame : host_.port.sentFrames_) {
            const std::string text(frame.begin(), frame.end());
            const size_t k = text.rfind("[BOOTLOADB]", 0) == 0      ? 11
                             : text.rfind("[BOOTLOADPIOB]", 0) == 0 ? 14
                                                                    : 0;
            if (k == 0 || frame[k + 2] != ZB_LoadCmd) continue;
            const uint32_t address =
                frame[k + 6] | (frame[k + 7] << 8) | (frame[k + 8] << 16) | (uint32_t(frame[k + 9]) << 24);
            loads.emplace_back(frame[k + 3], address);
        }
        return loads;
    }

    FakeSimClock simClock_;
    SimLoaderClock clock_{simClock_};
    SimulatedReceiverProtocol receiver_{"1", simClock_};
    std::shared_ptr<SimBootLoaderTarget> nav_ = std::make_shared<SimBootLoaderTarget>(simClock_);
    std::shared_ptr<SimIoBoard> io_ = std::make_shared<SimIoBoard>(simClock_);
    SimUnifileHost host_{receiver_};
    UnifileFileWriter writer_;
    std::vector<UnifileImageSpec> specs_;
    std::unique_ptr<TempFile> file_;
    UnifileImageTable table_;
    bool checked_ = true;
    UnifileTraceSettings settings_;
    RecordingOutput output_;
    UnifileTrace trace_{settings_, output_, [] { return std::tm{}; }};
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(UnifileDownloadEngineTest, TwoImagesLandOnTheirBoardsAndOnlyANavigationImageLastResetsTheIoBoard) {
    for (bool navigationLast : {false, true}) {
        SCOPED_TRACE(navigationLast);
        writer_ = {};
        specs_.clear();
        output_.lines.clear();
        nav_ = std::make_shared<SimBootLoaderTarget>(simClock_);
        io_ = std::make_shared<SimIoBoard>(simClock_);
        SimBootLoaderTarget::Install(receiver_, nav_);
        SimIoBoard::Install(receiver_, io_);
        if (navigationLast) {
            Add(PioImage(3000));
            Add(NavImage(5000));
        } else {
            Add(NavImage(5000));
            Add(PioImage(3000));
        }
        Begin(1);
        Run(600);
        ASSERT_TRUE(Finished()) << ::testing::PrintToString(output_.lines);
        EXPECT_EQ(nav_->Programmed(), ImageBytes(NavImage(5000)));
        EXPECT_EQ(io_->BootLoader().Programmed(), ImageBytes(PioImage(3000)));
        EXPECT_EQ(io_->Resets(), navigationLast ? 1 : 0);
        EXPECT_EQ(engine_->TotalBytes(), 8000);
        EXPECT_TRUE(Said("Performance: "));
        EXPECT_EQ(host_.title, "Finished with All Downline Loads");
        EXPECT_FALSE(host_.loadActive);
        EXPECT_EQ(host_.boxTexts.size(), 2u);
        for (const auto& [box, text] : host_.boxTexts)
            EXPECT_NE(text.find("  finished  "), std::string::npos) << box;
    }
}
