// The output chain: writers write to a FILE* that compresses on its way to the disk. The gzip
// files must test good with gzip and give back the bytes; Compact RINEX files must restore the
// file a plain conversion writes; refusals and full disks must reach the job's failure.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "logtools/rinex/RinexCompressionStream.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "logtools/rinex/RinexOutputFiles.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/CompactRinexDecoder.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

// A small RINEX 2 observation file with CR LF line ends.
std::string SmallObsFile() {
    std::string text =
        RinexHeaderLine("     2.11           OBSERVATION DATA    G (GPS)", "RINEX VERSION / TYPE") +
        RinexHeaderLine("     2    C1    L1", "# / TYPES OF OBSERV") + RinexHeaderLine("", "END OF HEADER");
    for (int epoch = 0; epoch < 200; ++epoch) {
        text += RinexEpochLines(26, 12, 15, 0, epoch / 60, epoch % 60, 0, {"G01", "G07"});
        for (int prn : {1, 7}) {
            text += RinexValueField(20000000.0 + 500.25 * epoch + prn) +
                    RinexValueField(105000000.0 + 2600.5 * epoch, ' ', '7') + "\n";
        }
    }
    std::string crlf;
    for (const char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

RinexCompression Compression(bool hatanaka, bool gzip) {
    RinexCompression compression;
    compression.hatanaka = hatanaka;
    compression.gzip = gzip;
    compression.program = "RINEX Version 3.9.1";
    compression.created = 1'797'377'700;  // 15 December 2026 23:35 UTC
    return compression;
}

bool WriteThrough(const std::string& path, const RinexCompression& compression, const std::string& bytes) {
    FILE* stream = RinexCompressionStream::Open(path, compression);
    if (stream == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    return (std::fclose(stream) == 0) && written;
}

// gzip -t, then gzip -dc into a file; the bytes it gave.
std::string Gunzipped(const TempDirectory& dir, const std::string& path) {
    const ChildProcessResult test = RunChildProcess({"gzip", "-t", path});
    EXPECT_TRUE(test.started) << test.error;
    EXPECT_EQ(test.exitStatus, 0) << "gzip -t " << path;
    const std::string out = dir.PathOf("gunzipped");
    const ChildProcessResult unzip = RunChildProcess({"gzip", "-dc", path}, out);
    EXPECT_EQ(unzip.exitStatus, 0);
    return ReadFileBytes(out);
}

TEST(RinexCompressionStream, WithoutCompressionTheFileHoldsTheBytesAsWritten) {
    const TempDirectory dir;
    const std::string bytes = SmallObsFile();
    ASSERT_TRUE(WriteThrough(dir.PathOf("plain"), Compression(false, false), bytes));
    EXPECT_EQ(ReadFileBytes(dir.PathOf("plain")), bytes);
}

TEST(RinexCompressionStream, GzipFileTestsGoodAndGivesTheBytesBack) {
    const TempDirectory dir;
    const std::string bytes = SmallObsFile();
    ASSERT_TRUE(WriteThrough(dir.PathOf("obs.gz"), Compression(false, true), bytes));
    EXPECT_LT(std::filesystem::file_size(dir.PathOf("obs.gz")), bytes.size());
    EXPECT_EQ(Gunzipped(dir, dir.PathOf("obs.gz")), bytes);
}

TEST(RinexCompressionStream, CompactFileRestoresTheObservationFile) {
    const TempDirectory dir;
    const std::string bytes = SmallObsFile();
    ASSERT_TRUE(WriteThrough(dir.PathOf("obs.crx"), Compression(true, false), bytes));
    const std::string compact = ReadFileBytes(dir.PathOf("obs.crx"));
    EXPECT_EQ(compact.substr(0, 80),
              "1.0                 COMPACT RINEX FORMAT                    CRINEX VERS   / TYPE");
    EXPECT_EQ(compact.substr(82, 80),
              "RINEX Version 3.9.1                     15-Dec-26 23:35     CRINEX PROG / DATE\r\n");
    EXPECT_EQ(RestoredCompactRinex(compact), bytes);
}

TEST(RinexCompressionStream, CompactAndGzipTogether) {
    const TempDirectory dir;
    const std::string bytes = SmallObsFile();
    ASSERT_TRUE(WriteThrough(dir.PathOf("obs.crx.gz"), Compression(true, true), bytes));
    EXPECT_EQ(RestoredCompactRinex(Gunzipped(dir, dir.PathOf("obs.crx.gz"))), bytes);
}

TEST(RinexCompressionStream, ARecordTheCompactFormCannotHoldFailsTheStreamWithItsReason) {
    const TempDirectory dir;
    std::string bytes = SmallObsFile();
    bytes += " 26 12 15  1  0  0.0000000  0  1G01\r\n  2000000A.123\r\n";
    std::string reason;
    FILE* stream = RinexCompressionStream::Open(dir.PathOf("obs.crx"), Compression(true, false), &reason);
    ASSERT_NE(stream, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    EXPECT_NE(std::fclose(stream), 0);
    EXPECT_EQ(reason, "Compact RINEX: unrestorable observation of G01:   2000000A.123");
}

TEST(RinexOutputFiles, AFullDiskReachesTheFirstFailureWhateverTheCompression) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string bytes = SmallObsFile();
    for (const auto& [hatanaka, gzip] :
         {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        RinexOutputFiles files;
        ASSERT_TRUE(files.Create(RinexOutput::kObs, "/dev/full", Compression(hatanaka, gzip)));
        std::fwrite(bytes.data(), 1, bytes.size(), files.Get(RinexOutput::kObs));
        files.Close();
        RinexOutput failed = RinexOutput::kGpsNav;
        EXPECT_TRUE(files.FirstFailure(failed)) << "hatanaka " << hatanaka << " gzip " << gzip;
        EXPECT_EQ(failed, RinexOutput::kObs);
    }
}

TEST(RinexCompressionFor, CompactRinexIsForTheObservationFileAndGzipForAll) {
    RinexOutputStyle style;
    style.hatanaka = true;
    style.gzip = true;
    EXPECT_TRUE(RinexCompressionFor(RinexOutput::kObs, style, "p", 0).hatanaka);
    EXPECT_FALSE(RinexCompressionFor(RinexOutput::kGpsNav, style, "p", 0).hatanaka);
    EXPECT_FALSE(RinexCompressionFor(RinexOutput::kGlonassNav, style, "p", 0).hatanaka);
    EXPECT_TRUE(RinexCompressionFor(RinexOutput::kGlonassNav, style, "p", 0).gzip);
    style = {};
    EXPECT_FALSE(RinexCompressionFor(RinexOutput::kObs, style, "p", 0).Any());
}

// Masks the creation date, which the two conversions take from the clock.
std::string WithoutDate(std::string text) {
    for (size_t at = text.find("PGM / RUN BY / DATE"); at != std::string::npos;
         at = text.find("PGM / RUN BY / DATE", at + 1)) {
        text.replace(at - 20, 20, 20, '#');
    }
    return text;
}

class RinexCompressedConversion : public ::testing::TestWithParam<bool> {};

TEST_P(RinexCompressedConversion, FilesRestoreToWhatThePlainConversionWrites) {
    const bool rinex305 = GetParam();
    const TempDirectory plainDir;
    const TempDirectory packedDir;
    const std::string log = ReadFileBytes(CommittedFixtureLogPath());
    RecordingRinexReporter reporter;
    RinexControl control;
    RinexJobParams plain = MakeJob(plainDir, log, "site");
    plain.style.rinex305 = rinex305;
    ASSERT_EQ(ConvertLogToRinex(plain, reporter, control), RINEX_RESULT_COMPLETED);
    RinexJobParams packed = MakeJob(packedDir, log, "site");
    packed.style.rinex305 = rinex305;
    packed.style.hatanaka = true;
    packed.style.gzip = true;
    ASSERT_EQ(ConvertLogToRinex(packed, reporter, control), RINEX_RESULT_COMPLETED);

    // The engine names the files; pair them by their first line.
    std::map<std::string, std::string> plainFiles;
    for (const std::string& name : plainDir.FileNames()) {
        if (name.ends_with(".log")) continue;
        const std::string bytes = ReadFileBytes(plainDir.PathOf(name));
        plainFiles[bytes.substr(0, bytes.find('\n'))] = bytes;
    }
    int observationFiles = 0;
    size_t packedFiles = 0;
    for (const std::string& name : packedDir.FileNames()) {
        if (name.ends_with(".log")) continue;
        ++packedFiles;
        EXPECT_TRUE(name.ends_with(".gz")) << name;
        std::string bytes = Gunzipped(packedDir, packedDir.PathOf(name));
        if (bytes.find("CRINEX VERS   / TYPE") < bytes.find('\n')) {
            bytes = RestoredCompactRinex(bytes);
            ++observationFiles;
        }
        const auto plain = plainFiles.find(bytes.substr(0, bytes.find('\n')));
        ASSERT_NE(plain, plainFiles.end()) << name;
        EXPECT_EQ(WithoutDate(bytes), WithoutDate(plain->second)) << name;
    }
    EXPECT_EQ(packedFiles, plainFiles.size());
    EXPECT_EQ(observationFiles, 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, RinexCompressedConversion, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "rinex305" : "rinex211");
                         });

// Cancelled in its data pass, a compressed job ends as a plain one does: its files closed, the
// compression's thread ended with them, for the caller to keep or remove.
TEST(RinexCompressedJob, WhenCancelledEndsWithItsFilesClosed) {
    const TempDirectory dir;
    FixtureLogOptions options;
    options.repeatToSeconds = 3600;
    options.intervalSeconds = 1;
    const std::string path = dir.PathOf("hour.log");
    std::string error;
    ASSERT_TRUE(WriteFixtureLogFile(path, options, &error)) << error;
    RinexJobParams params = MakeJob(dir, ReadFileBytes(path), "site");
    params.style.rinex305 = true;
    params.style.hatanaka = true;
    params.style.gzip = true;
    RecordingRinexReporter reporter;
    RinexControl control;
    // Halfway through the observation pass.
    reporter.onProgress = [&](int percent) {
        const std::vector<std::string> statuses = reporter.Texts(RinexReport::kStatus);
        if (percent >= 50 && !statuses.empty() && statuses.back().starts_with("3/3")) control.Cancel();
    };
    EXPECT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_CANCELLED);
    bool observationFile = false;
    for (const std::string& name : dir.FileNames())
        observationFile = observationFile || name.find("_MO.") != std::string::npos;
    EXPECT_TRUE(observationFile);
}

}  // namespace
