// The observation reader on real files and on files other programs make of them: the values as
// the text gives them; the same epochs from a file, its gzip, its Compact RINEX made by RNXCMP's
// rnx2crx and that gzipped; our own RINEX 3.05 writer's file read back as written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "rinexread/RinexObservationReader.h"
#include "tests/rinexread/ObservationFiles.h"
#include "tests/support/rinex/ObsFileGenerator.h"
#include "tests/support/rinex/Rinex3TextReader.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RnxcmpTools.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// 2005-04-02 00:00:00 GPS time: week 1316, day 6.
constexpr double kFirstEpoch = 1316 * 604800.0 + 6 * 86400.0;

std::string DataPath(const std::string& name) { return std::string(RINEXREAD_DATA_DIR) + "/" + name; }

TEST(RinexObservationFiles, RealRinex210FileGivesTheValuesOfItsText) {
    const ObservationFileContents read = ReadObservationFile(DataPath("07590920.05o"));
    ASSERT_TRUE(read.opened) << read.error;
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.header.version, 2.10);
    EXPECT_EQ(read.header.markerName, "0759");
    EXPECT_EQ(read.header.fileSystem, 'G');
    EXPECT_EQ(read.header.timeSystem, "GPS");
    EXPECT_EQ(read.header.intervalS, 30.0);
    ASSERT_TRUE(read.header.approxPositionXyzM);
    EXPECT_EQ(*read.header.approxPositionXyzM, (std::array<double, 3>{-3976219.5082, 3382372.5671, 3652512.9849}));
    ASSERT_EQ(read.header.signalCodes.size(), 1u);
    EXPECT_EQ(read.header.signalCodes[0].second, (std::vector<std::string>{"1C", "2W"}));
    // 120 epochs of observations and three events (flag 4, a blank time and a comment) where
    // the file was spliced.
    std::vector<RinexObservationEpoch> observed;
    std::vector<size_t> events;
    for (size_t e = 0; e < read.epochs.size(); ++e) {
        if (read.epochs[e].flag == 0) observed.push_back(read.epochs[e]);
        else events.push_back(e);
    }
    ASSERT_EQ(observed.size(), 120u);
    ASSERT_EQ(events.size(), 3u);
    for (size_t e : events) {
        EXPECT_EQ(read.epochs[e].flag, 4);
        EXPECT_TRUE(read.epochs[e].signals.empty());
        EXPECT_EQ(read.epochs[e].gpsSeconds, read.epochs[e - 1].gpsSeconds);
    }

    // " 05  4  2  0  0  0.0000000  0  8G 3G 7G 8G11G19G20G24G28", then G03's L1 C1 L2 P2.
    const RinexObservationEpoch& first = observed[0];
    EXPECT_EQ(first.gpsSeconds, kFirstEpoch);
    EXPECT_FALSE(first.clockOffsetS);
    EXPECT_EQ(first.signals.size(), 16u);
    const RinexObservedSignal* l1 = FindSignal(first, 'G', 3, "1C");
    const RinexObservedSignal* l2 = FindSignal(first, 'G', 3, "2W");
    ASSERT_NE(l1, nullptr);
    ASSERT_NE(l2, nullptr);
    EXPECT_EQ(l1->phaseCycles, 55923622.160);
    EXPECT_EQ(l1->pseudorangeM, 24767686.375);
    EXPECT_EQ(l1->lli, 0);
    EXPECT_EQ(l2->phaseCycles, 43647388.242);
    EXPECT_EQ(l2->pseudorangeM, 24767684.822);
    EXPECT_EQ(l2->lli, 4);
    EXPECT_FALSE(l2->dopplerHz);
    // G28, the last satellite: "  -5448227.324    21543408.487    -4238014.2094   21543403.0464".
    const RinexObservedSignal* g28 = FindSignal(first, 'G', 28, "2W");
    ASSERT_NE(g28, nullptr);
    EXPECT_EQ(g28->phaseCycles, -4238014.209);

    // " 05  4  2  0 57  0.0050000  0  9G 1G 4G 7G11G19G20G23G24G28": epochs a little off the second.
    EXPECT_EQ(observed[114].gpsSeconds, kFirstEpoch + 57 * 60 + 0.005);
    EXPECT_EQ(observed.back().gpsSeconds, kFirstEpoch + 59 * 60 + 30.005);
    EXPECT_EQ(observed.back().signals.size(), 18u);
}

// What rnx2crx makes of text, or empty (with a failure) when it refuses it.
std::string Rnx2crx(const std::string& text) {
    std::string compact, error;
    EXPECT_TRUE(RnxcmpTools::Get().Compress(text, compact, error)) << error;
    return compact;
}

// Each form of the text gives the epochs the plain text gives.
void ExpectSameEpochsInEveryForm(const std::string& text, const std::string& name, bool withRnx2crx) {
    const TempDirectory dir;
    const ObservationFileContents plain = ReadObservationFile(dir.Write(name, text));
    ASSERT_TRUE(plain.opened) << plain.error;
    ASSERT_EQ(plain.error, "");
    ASSERT_FALSE(plain.epochs.empty());
    std::vector<std::pair<std::string, std::string>> forms = {{"gzip", WriteGzipped(dir, name + ".gz", text)}};
    if (withRnx2crx) {
        const std::string compact = Rnx2crx(text);
        ASSERT_FALSE(compact.empty());
        forms.emplace_back("rnx2crx", dir.Write(name + ".crx", compact));
        forms.emplace_back("rnx2crx gzip", WriteGzipped(dir, name + ".crx.gz", compact));
    }
    for (const auto& [form, path] : forms) {
        const ObservationFileContents read = ReadObservationFile(path);
        ASSERT_TRUE(read.opened) << form << ": " << read.error;
        EXPECT_EQ(read.error, "") << form;
        EXPECT_EQ(read.header.version, plain.header.version) << form;
        EXPECT_EQ(read.header.signalCodes, plain.header.signalCodes) << form;
        EXPECT_EQ(EpochDifference(plain.epochs, read.epochs), "") << form;
    }
}

class RealFileForms : public ::testing::TestWithParam<const char*> {};

TEST_P(RealFileForms, GzipAndRnx2crxGiveTheSameEpochs) {
    const std::string text = ReadFileBytes(DataPath(GetParam()));
    ExpectSameEpochsInEveryForm(text, GetParam(), false);
    SKIP_WITHOUT_RNXCMP();
    ExpectSameEpochsInEveryForm(text, GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Stations, RealFileForms, ::testing::Values("07590920.05o", "30400920.05o"));

// Generated files carry what the compact form must restore: satellites that come and go, blank
// values, flags, jumps, clock offsets, events that bring new types, and slip records.
class GeneratedFileForms : public ::testing::TestWithParam<ObsFileOptions> {};

TEST_P(GeneratedFileForms, GzipAndRnx2crxGiveTheSameEpochs) {
    const std::string text = ObsFileGenerator(GetParam()).Text();
    const std::string name = GetParam().rinex3 ? "generated.rnx" : "generated.26o";
    ExpectSameEpochsInEveryForm(text, name, false);
    SKIP_WITHOUT_RNXCMP();
    ExpectSameEpochsInEveryForm(text, name, true);
}

INSTANTIATE_TEST_SUITE_P(Files, GeneratedFileForms,
                         ::testing::Values(ObsFileOptions{true, false, 600, 21}, ObsFileOptions{true, true, 600, 22},
                                           ObsFileOptions{false, false, 600, 23},
                                           ObsFileOptions{false, true, 600, 24}));

// rtklib's convbin rewrites the real RINEX 2.10 files as RINEX 3.04 (with its own names of the
// RINEX 2 types): read back, every epoch of observations carries the same satellites, codes,
// ranges and phases as our reading of the original.
TEST(RinexObservationFiles, ConvbinsRinex304OfTheRealFilesGivesTheOriginalsValues) {
    for (const char* name : {"07590920.05o", "30400920.05o"}) {
        const TempDirectory dir;
        const std::string out = dir.PathOf("convbin.obs");
        std::string error;
        ASSERT_TRUE(RunRtklibTool({"convbin", "-r", "rinex", "-v", "3.04", "-o", out, DataPath(name)},
                                  dir.Path().string(), &error))
            << error;
        const ObservationFileContents original = ReadObservationFile(DataPath(name));
        const ObservationFileContents rewritten = ReadObservationFile(out);
        ASSERT_TRUE(rewritten.opened) << rewritten.error;
        ASSERT_EQ(rewritten.error, "");
        EXPECT_EQ(rewritten.header.version, 3.04);
        std::vector<RinexObservationEpoch> observed;
        for (const RinexObservationEpoch& epoch : original.epochs) {
            if (epoch.flag == 0) observed.push_back(epoch);
        }
        ASSERT_EQ(rewritten.epochs.size(), observed.size()) << name;
        for (size_t e = 0; e < observed.size(); ++e) {
            const RinexObservationEpoch& want = observed[e];
            const RinexObservationEpoch& got = rewritten.epochs[e];
            EXPECT_EQ(got.gpsSeconds, want.gpsSeconds) << name << " epoch " << e;
            ASSERT_EQ(got.signals.size(), want.signals.size()) << name << " epoch " << e;
            for (const RinexObservedSignal& w : want.signals) {
                const RinexObservedSignal* g = FindSignal(got, w.system, w.prn, w.code);
                ASSERT_NE(g, nullptr) << name << " epoch " << e << " G" << w.prn << " " << w.code;
                EXPECT_EQ(g->pseudorangeM, w.pseudorangeM) << name << " epoch " << e << " G" << w.prn << " " << w.code;
                EXPECT_EQ(g->phaseCycles, w.phaseCycles) << name << " epoch " << e << " G" << w.prn << " " << w.code;
            }
        }
    }
}

RinexJobParams ObsforgeJob(const TempDirectory& dir) {
    RinexJobParams params = MakeJob(dir, ReadFileBytes(CommittedFixtureLogPath()), "0759.dat");
    params.program = ObsforgeRinexProgram();
    params.markerName = "0759";
    return params;
}

// Every value of Obsforge's 3.05 file, as the tests' own text reader reads it, comes back under
// its signal; nothing else comes back. Its Compact RINEX (our encoder's) gives the same epochs.
TEST(RinexObservationFiles, OurRinex305FileReadsBackAsWritten) {
    const std::string text = Rinex305ObservationFile(ObsforgeJob, false);
    Rinex3ObsFile written;
    std::string error;
    ASSERT_TRUE(ReadRinex3ObsText(text, written, &error)) << error;
    const TempDirectory dir;
    const ObservationFileContents read = ReadObservationFile(dir.Write("0759.rnx", text));
    ASSERT_TRUE(read.opened) << read.error;
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.epochs.size(), written.epochs.size());
    EXPECT_EQ(read.epochs[0].gpsSeconds, kFirstEpoch);
    size_t values = 0;
    for (size_t e = 0; e < written.epochs.size(); ++e) {
        const RinexObservationEpoch& got = read.epochs[e];
        EXPECT_EQ(got.flag, written.epochs[e].flag);
        size_t gotValues = 0;
        for (const RinexObservedSignal& s : got.signals)
            gotValues += size_t(bool(s.pseudorangeM)) + bool(s.phaseCycles) + bool(s.dopplerHz) + bool(s.cn0DbHz);
        size_t wantValues = 0;
        for (const auto& [satellite, types] : written.epochs[e].satellites) {
            for (const auto& [type, value] : types) {
                ++wantValues;
                const RinexObservedSignal* s =
                    FindSignal(got, satellite[0], std::stoi(satellite.substr(1)), type.substr(1).c_str());
                ASSERT_NE(s, nullptr) << "epoch " << e << " " << satellite << " " << type;
                const std::optional<double> gotValue = type[0] == 'C'   ? s->pseudorangeM
                                                       : type[0] == 'L' ? s->phaseCycles
                                                       : type[0] == 'D' ? s->dopplerHz
                                                                        : s->cn0DbHz;
                EXPECT_EQ(gotValue, value.value) << "epoch " << e << " " << satellite << " " << type;
                if (type[0] == 'L') {
                    EXPECT_EQ(s->lli, value.lossOfLock) << "epoch " << e << " " << satellite;
                }
            }
        }
        EXPECT_EQ(gotValues, wantValues) << "epoch " << e;
        values += wantValues;
    }
    EXPECT_GT(values, 1000u);

    const ObservationFileContents compact =
        ReadObservationFile(dir.Write("0759.crx", Rinex305ObservationFile(ObsforgeJob, true)));
    ASSERT_TRUE(compact.opened) << compact.error;
    EXPECT_EQ(compact.error, "");
    EXPECT_EQ(EpochDifference(read.epochs, compact.epochs), "");
}

TEST(RinexObservationFiles, OurRinex305FileInEveryForm) {
    const std::string text = Rinex305ObservationFile(ObsforgeJob, false);
    ExpectSameEpochsInEveryForm(text, "0759.rnx", false);
    SKIP_WITHOUT_RNXCMP();
    ExpectSameEpochsInEveryForm(text, "0759.rnx", true);
}

}  // namespace
