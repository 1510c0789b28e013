// The observation writers build each epoch in the stream's own buffer when it has room, and apart
// when it has not: the file's bytes must not depend on which, nor may a write error go unreported.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "logtools/rinex/RinexObs2Writer.h"
#include "logtools/rinex/RinexObs305Writer.h"
#include "logtools/rinex/RinexPhaseMemory.h"
#include "message/GnssSignalTable.h"
#include "tests/logtools/rinex/RinexTestEpoch.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

using FormatMaker = std::function<std::unique_ptr<RinexObsFormat>()>;

RinexHeaderInfo TwoSignalHeader(double version) {
    RinexHeaderInfo header;
    header.version = version;
    header.obsTypes = {kObsC1, kObsL1, kObsL2, kObsP2, kObsD1};
    header.gpsObserved = {3, 7, 12, 19, 24, 31};
    const auto l1 = uint16_t(1u << GnssSignalSlot(kRinexGps, "1C"));
    const auto l2 = uint16_t(1u << GnssSignalSlot(kRinexGps, "2W"));
    header.signalsSeen[kRinexGps] = {uint16_t(l1 | l2), uint16_t(l1 | l2), l1, uint16_t(l1 | l2)};
    header.interval = 1.0;
    header.leapSeconds = 15;
    return header;
}

// Epochs of a few satellites whose count, values and slips change from epoch to epoch, so the
// epochs differ in length and fall across the buffer's end at different places.
std::vector<RinexTestEpoch> VaryingEpochs() {
    std::vector<RinexTestEpoch> epochs;
    for (int i = 0; i < 300; ++i) {
        RinexTestEpoch& epoch = epochs.emplace_back(kTestWeek, kTestDayMs / 1000.0 + i);
        const int satellites = 1 + i % 6;
        for (int s = 0; s < satellites; ++s) {
            const int prn = 3 + 4 * s;
            SignalMeasurement& l1 = epoch.Add(GnssSystem::kGps, prn, kMeasGpsL1CA, 2.1e7 + 731.25 * i + s);
            l1.carrierPhaseCycles = 1.1e8 - 3817.5 * i - 13.0 * s;
            l1.dopplerHz = -1234.5 + i;
            l1.cn0DbHz = 30.0 + (i + s) % 20;
            l1.slipCount = i / 7;
            if ((i + s) % 3 != 0) {
                SignalMeasurement& l2 = epoch.Add(GnssSystem::kGps, prn, kMeasGpsL2Code1, 2.1e7 + 5.0 * s);
                l2.carrierPhaseCycles = 8.5e7 + 0.125 * i;
                l2.cn0DbHz = 41.0;
            }
        }
    }
    return epochs;
}

// Header, epochs and end through a stream given the buffer (none: unbuffered); the file's bytes.
std::string WrittenWithBuffer(const FormatMaker& makeFormat, const RinexHeaderInfo& header,
                              size_t bufferBytes) {
    FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    if (file == nullptr) return {};
    std::vector<char> buffer(bufferBytes);
    EXPECT_EQ(std::setvbuf(file, bufferBytes == 0 ? nullptr : buffer.data(),
                           bufferBytes == 0 ? _IONBF : _IOFBF, bufferBytes),
              0);
    const std::unique_ptr<RinexObsFormat> format = makeFormat();
    EXPECT_TRUE(format->WriteHeader(file, header));
    RinexPhaseMemory phases;
    for (RinexTestEpoch& epoch : VaryingEpochs()) {
        phases.Observe(epoch.View(header.version < 3.0));
        EXPECT_TRUE(format->WriteEpoch(file, header, epoch.view, phases, RinexObsOptions{false, true}));
    }
    EXPECT_TRUE(format->Finish(file));
    EXPECT_EQ(std::fflush(file), 0);
    std::string text;
    std::rewind(file);
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    std::fclose(file);
    return text;
}

struct FormatCase {
    const char* name;
    double version;
    FormatMaker make;
};

const FormatCase kFormats[] = {
    {"2.11", 2.11, [] { return std::make_unique<RinexObs2Writer>(); }},
    {"3.05", 3.05, [] { return std::make_unique<RinexObs305Writer>(); }},
};

TEST(RinexEpochStreamBuffer, FileBytesDoNotDependOnTheStreamsBuffer) {
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        const RinexHeaderInfo header = TwoSignalHeader(format.version);
        // Unbuffered: every epoch built apart and handed over.
        const std::string apart = WrittenWithBuffer(format.make, header, 0);
        ASSERT_GT(apart.size(), 100000u);
        // Buffers of a few epochs (epochs fit in some turns and not in others) and of the whole file.
        for (const size_t bufferBytes : {size_t{700}, size_t{1500}, size_t{4096}, size_t{1} << 20}) {
            EXPECT_EQ(WrittenWithBuffer(format.make, header, bufferBytes), apart) << bufferBytes << " bytes";
        }
    }
}

// A device that takes no byte: the epochs built in the buffer are lost when it is flushed, and the
// writer or the close says so.
TEST(RinexEpochStreamBuffer, ErrorOfAFullDeviceIsReported) {
    for (const FormatCase& format : kFormats) {
        SCOPED_TRACE(format.name);
        FILE* file = std::fopen("/dev/full", "w");
        ASSERT_NE(file, nullptr);
        std::vector<char> buffer(8192);
        ASSERT_EQ(std::setvbuf(file, buffer.data(), _IOFBF, buffer.size()), 0);
        const RinexHeaderInfo header = TwoSignalHeader(format.version);
        const std::unique_ptr<RinexObsFormat> writer = format.make();
        bool allTaken = writer->WriteHeader(file, header);
        RinexPhaseMemory phases;
        for (RinexTestEpoch& epoch : VaryingEpochs()) {
            phases.Observe(epoch.View(header.version < 3.0));
            allTaken = writer->WriteEpoch(file, header, epoch.view, phases, RinexObsOptions{}) && allTaken;
        }
        allTaken = writer->Finish(file) && allTaken;
        const bool closed = std::fclose(file) == 0;
        EXPECT_FALSE(allTaken && closed);
        // Far more than the buffer holds: some write already had to flush and failed.
        EXPECT_FALSE(allTaken);
    }
}

}  // namespace
