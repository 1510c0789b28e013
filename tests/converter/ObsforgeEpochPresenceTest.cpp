// The header scan's account of each measurement message (decoded without values) against the
// epoch a full decode builds from it: time, whether it counts as observed, and which satellites
// carry which observation types.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "logtools/rinex/LogFrameReader.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexEpochView.h"
#include "logtools/rinex/TessaviewRinexPolicy.h"
#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "message/CMultiSystemMEAS1B.h"
#include "message/ReceiverMeasurements.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/TempFile.h"
#include "tests/support/rinex/RinexFixtureLog.h"

namespace {

constexpr struct {
    RinexObsType type;
    const char* name;
} kTypeNames[] = {{kObsC1, "C1"}, {kObsC2, "C2"}, {kObsL1, "L1"}, {kObsL2, "L2"},
                  {kObsP2, "P2"}, {kObsP1, "P1"}, {kObsD1, "D1"}, {kObsD2, "D2"}};

std::string SatelliteName(const SatelliteKey& key) {
    return std::string(1, "GRSCEJ"[key.system]) + std::to_string(key.number);
}

// "G05:C1 L1 D1" from the bits of the types.
std::string DescribeBits(const SatelliteKey& key, unsigned types) {
    std::string text = SatelliteName(key) + ":";
    for (const auto& [type, name] : kTypeNames) {
        if (types & (1u << type)) text += std::string(" ") + name;
    }
    return text;
}

// The same from the values of each type.
std::string DescribeValues(const RinexSatelliteView& sat) {
    std::string text = SatelliteName(sat.key) + ":";
    for (const auto& [type, name] : kTypeNames) {
        if (sat.Value(type)) text += std::string(" ") + name;
    }
    return text;
}

// What the header scan takes from a fully built epoch: its satellites with C1, in list order.
std::vector<std::string> DescribeEpoch(const RinexEpochView& epoch) {
    std::vector<std::string> out;
    for (const auto& [key, sat] : epoch.satellites) {
        if (!sat.Value(kObsC1)) continue;
        out.push_back(DescribeValues(sat));
        EXPECT_EQ(DescribeBits(key, sat.PresentTypes()), out.back());
    }
    return out;
}

std::vector<std::string> DescribePresence(const RinexEpochPresence& presence) {
    std::vector<std::string> out;
    for (const auto& sat : presence.satellites) out.push_back(DescribeBits(sat.key, sat.types));
    return out;
}

// The measurement frames of a log, as the header scan reads them.
std::vector<std::string> MeasFrames(const std::string& log) {
    TempFile file(log);
    FILE* in = file.OpenForReading();
    std::vector<char> buffer(kLogFrameBufferSize);
    std::vector<std::string> frames;
    for (;;) {
        const int length = ReadLogFrame(in, buffer.data(), kLogFrameBufferSize, LogFrameNaming::kNameLists);
        if (length == 0) return frames;
        const std::string frame(buffer.data(), size_t(std::max(length, 0)));
        if (frame.starts_with("[MEAS1B]")) frames.push_back(frame);
    }
}

std::string FixtureLog() {
    TempFile file("");
    std::string error;
    EXPECT_TRUE(WriteFixtureLogFile(file.Path().string(), {}, &error)) << error;
    return ReadFileBytes(file.Path());
}

// Frames of random satellites and signals: every satellite byte, band and code, absent ranges,
// phases and Dopplers, the same signal twice, both signal words.
std::vector<std::string> RandomFrames(int count) {
    std::mt19937 random(4172);
    std::vector<std::string> frames;
    for (int f = 0; f < count; ++f) {
        const uint8_t form = random() % 2 == 0 ? kForm1 : kForm2;
        std::vector<PackedSatellite> sats;
        const int satCount = 1 + int(random() % 12);
        for (int s = 0; s < satCount; ++s) {
            PackedSatellite sat{uint8_t(random() % 200), 200000 + uint32_t(random() % 1000), 0, {}};
            const int signalCount = 1 + int(random() % 6);
            for (int i = 0; i < signalCount; ++i) {
                const unsigned band = random() % (form == kForm1 ? 8 : 4);
                const unsigned code = random() % (form == kForm1 ? 8 : 4);
                const uint16_t word = form == kForm1 ? Form1Word(band, code) : ExtWord(band, code);
                const uint16_t fine = random() % 4 == 0 ? 0x8000 : uint16_t(random() % 2000);
                const uint32_t phase = random() % 3 == 0 ? 0x80000 : random() % 0x1000;
                const uint32_t doppler = random() % 3 == 0 ? 0x800 : random() % 0x100;
                sat.signals.push_back({word, fine, PhaseDoppler(phase, doppler)});
            }
            sats.push_back(sat);
        }
        frames.push_back(PackedMeasFrame(kTestWeek, EpochMs(f), form, sats));
    }
    return frames;
}

void ExpectPresenceOfFullDecode(const std::vector<std::string>& frames, bool rinex211,
                                const RinexProgramPolicy& program) {
    GlonassChannelTable glonassChannels;
    CMultiSystemMEAS1B full(glonassChannels);
    CMultiSystemMEAS1B withoutValues(glonassChannels);
    withoutValues.SetValuesWanted(false);
    ReceiverMeasurements measurements;
    RinexEpochView epoch;
    RinexEpochPresence presence;
    int observed = 0;
    for (size_t f = 0; f < frames.size(); ++f) {
        const std::string& frame = frames[f];
        const bool decoded = full.Decode(frame.data(), int(frame.size()));
        ASSERT_EQ(withoutValues.Decode(frame.data(), int(frame.size())), decoded) << "frame " << f;
        if (!decoded) continue;
        BuildEpochFromMeas(full, measurements, rinex211, epoch, program);
        BuildEpochPresenceFromMeas(withoutValues, rinex211, presence, program);
        ASSERT_EQ(presence.week, epoch.week) << "frame " << f;
        ASSERT_EQ(presence.seconds, epoch.seconds) << "frame " << f;
        ASSERT_EQ(presence.hasObservations, epoch.hasObservations) << "frame " << f;
        ASSERT_EQ(DescribePresence(presence), DescribeEpoch(epoch)) << "frame " << f;
        if (!presence.satellites.empty()) ++observed;
    }
    EXPECT_GT(observed, 0) << "no frame gave a satellite with C1";
}

struct PresenceCase {
    const char* what;
    std::vector<std::string> (*frames)();
};

class ObsforgeEpochPresence : public ::testing::TestWithParam<PresenceCase> {};

TEST_P(ObsforgeEpochPresence, MatchesTheEpochOfTheFullDecode) {
    const std::vector<std::string> frames = GetParam().frames();
    ASSERT_FALSE(frames.empty());
    for (const bool rinex211 : {true, false}) {
        SCOPED_TRACE(rinex211 ? "RINEX 2.11" : "RINEX 2.10");
        {
            SCOPED_TRACE("Obsforge");
            ExpectPresenceOfFullDecode(frames, rinex211, ObsforgeRinexPolicy());
        }
        {
            SCOPED_TRACE("Tessaview");
            ExpectPresenceOfFullDecode(frames, rinex211, TessaviewRinexPolicy());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Logs, ObsforgeEpochPresence,
    ::testing::Values(PresenceCase{"RealData", [] { return MeasFrames(FixtureLog()); }},
                      PresenceCase{"SixSystems", [] { return MeasFrames(SixSystemLog()); }},
                      PresenceCase{"RandomSignals", [] { return RandomFrames(3000); }}),
    [](const ::testing::TestParamInfo<PresenceCase>& info) { return std::string(info.param.what); });

}  // namespace
