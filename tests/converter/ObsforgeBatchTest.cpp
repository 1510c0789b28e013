// Runs the obsforge program in batch mode, with no display, on logs made from the real data.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "message/TextHelpers.h"
#include "tests/converter/BatchTestFiles.h"
#include "tests/converter/ObsforgeEngineTestLog.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/EcefToGeodetic.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RinexTextReader.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

namespace fs = std::filesystem;

// Result of one obsforge run. exitStatus starts at -1 and Run overwrites it with the child's
// status, so a default-made value never passes an expectation of 0, 1 or 2.
struct BatchRun {
    int exitStatus = -1;
    std::string output;  // standard output
    std::string errors;  // standard error
};

// Fixture for the batch tests. Each test gets its own TempDirectory, and every path the tests
// build or compare lies inside it, including the output directory.
class ObsforgeBatch : public ::testing::Test {
  protected:
    // Creates the output directory before the test body runs. OutputNames iterates it, and
    // directory_iterator throws if the directory is absent; tests that remove it recreate it
    // straight away.
    void SetUp() override { fs::create_directory(outDir_); }

    // Runs obsforge with the arguments, no display and no usable window platform (an application
    // object would end the program there), in workFolder when one is given; its exit status and
    // what it printed on each stream.
    BatchRun Run(const std::vector<std::string>& args, const std::string& workFolder = "") {
        // env -u strips both display variables from the child's environment, so nothing can reach
        // a window server. With a work folder the command becomes env -u DISPLAY -u
        // WAYLAND_DISPLAY -C <work> QT_QPA_PLATFORM=no-such-platform <binary> <args...>. The -C
        // option has to come before the assignment and the program name, because env reads its
        // options first.
        std::vector<std::string> command = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
        if (!workFolder.empty()) command.insert(command.end(), {"-C", workFolder});
        command.insert(command.end(), {"QT_QPA_PLATFORM=no-such-platform", OBSFORGE_BINARY});
        command.insert(command.end(), args.begin(), args.end());
        // Every Run in a test uses these same two capture files. The returned strings are read
        // right after the child ends, before the next Run.
        const std::string outputPath = folder_.PathOf("obsforge.out");
        const std::string errorPath = folder_.PathOf("obsforge.err");
        const ChildProcessResult child = RunChildProcess(command, outputPath, errorPath);
        // EXPECT rather than ASSERT, because this helper returns a value. A child that failed to
        // start is recorded as a failure, and its status and captures are still returned for the
        // caller's own checks.
        EXPECT_TRUE(child.started) << child.error;
        return BatchRun{child.exitStatus, ReadFileBytes(outputPath), ReadFileBytes(errorPath)};
    }
    // A batch file of the lines, each ended with CR LF.
    std::string WriteLines(const std::string& name, const std::vector<std::string>& lines) {
        std::string bytes;
        // Each entry gets CR LF, including empty ones. For {"a", ""} the bytes are "a\r\n\r\n", so
        // an empty entry reaches obsforge as an empty line, which the batch reads and reports.
        for (const std::string& line : lines) bytes += line + "\r\n";
        return folder_.Write(name, bytes);
    }
    // The names in the output directory, sorted.
    std::vector<std::string> OutputNames() const {
        std::vector<std::string> names;
        // Hidden entries are listed too, so a leftover work folder would show up in comparisons.
        // Sorting makes expectations independent of the order the directory is read in.
        for (const auto& entry : fs::directory_iterator(outDir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Joins with a single "/", so messages obsforge prints for a directory given with a trailing
    // separator must match this exact form.
    std::string OutPath(const std::string& name) const { return outDir_ + "/" + name; }

    TempDirectory folder_;
    const std::string outDir_ = folder_.PathOf("out");
};

// The file's header line whose label (from column 61) begins with the text, or empty.
std::string FileHeaderLine(const std::string& path, const std::string& label) {
    return HeaderLine(SplitCrLf(ReadFileBytes(path)), label);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The file without the header's creation date, which differs from run to run.
std::string WithoutRunDate(const std::string& path) {
    std::string kept;
    for (const std::string& line : SplitCrLf(ReadFileBytes(path))) {
        if (!Contains(line, "PGM / RUN BY / DATE")) kept += line + "\n";
    }
    return kept;
}

// The list holds four non-empty entries and one empty line. The empty line is reported and not
// counted, so the summary says 2 of 4, and the exit status is 1 because two entries failed.
TEST_F(ObsforgeBatch, ConvertsTheListedLogsAndReportsEmptyLinesAndMissingFiles) {
    const std::string first = WriteFixtureLogIn(folder_, "0759.log", {});
    FixtureLogOptions fewer;
    fewer.maxSatellites = 5;
    const std::string second = WriteFixtureLogIn(folder_, "logs/other.log", fewer);
    const std::string missing = folder_.PathOf("missing.log");
    const std::string folder = folder_.PathOf("logs");
    // The directory entry fails at open with "Is a directory" and does not stop the entries after
    // it.
    const std::string list = WriteLines("list.txt", {first, "", second, missing, folder});
    // The second test below writes the same directory with a trailing "/"; both forms must produce
    // the same output names.
    const std::string dir = WriteLines("dir.txt", {outDir_});  // no trailing separator

    const BatchRun run = Run({"-F", list, "-D", dir});
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "Converted " + first + "\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "Skipping empty line 2 of -F parameter: " + list + "\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "Converted " + second + "\n")) << run.output;
    EXPECT_TRUE(
        Contains(run.output, "Unable to open input file: " + missing + ": No such file or directory\n"))
        << run.output;
    EXPECT_TRUE(Contains(run.output, "Unable to open input file: " + folder + ": Is a directory\n"))
        << run.output;
    // Entries are converted in list order, so the first log's progress line comes before the
    // second's.
    EXPECT_LT(run.output.find("Converting " + first), run.output.find("Converting " + second));
    EXPECT_TRUE(run.output.ends_with("Converted 2 of 4 listed files.\n")) << run.output;
    // Output names take the first four characters of the log's file name: "0759.log" gives "0759"
    // and "other.log" gives "othe", followed by the same suffix for both fixture logs and N or O
    // for the navigation or observation file.
    EXPECT_EQ(OutputNames(),
              (std::vector<std::string>{"07590920.05N", "07590920.05O", "othe0920.05N", "othe0920.05O"}));

    // The full log must give as many epochs as the fixture's observation file. The log limited to
    // 5 satellites must still give epochs, and none with more than 5 satellites.
    RinexTextObsFile original, converted, fewerConverted;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(FixtureObservationPath(), original, &error)) << error;
    ASSERT_TRUE(ReadRinexObsFile(OutPath("07590920.05O"), converted, &error)) << error;
    ASSERT_TRUE(ReadRinexObsFile(OutPath("othe0920.05O"), fewerConverted, &error)) << error;
    EXPECT_EQ(converted.epochs.size(), original.epochs.size());
    ASSERT_FALSE(fewerConverted.epochs.empty());
    for (const RinexTextEpoch& epoch : fewerConverted.epochs) EXPECT_LE(epoch.satellites.size(), 5u);
    RinexTextNavFile nav;
    ASSERT_TRUE(ReadRinexNavFile(OutPath("07590920.05N"), nav, &error)) << error;
    EXPECT_FALSE(nav.records.empty());
}

// Slash switches with mixed case (/f, /D) and a lower-case -c are accepted in the list form.
// Settings keys are matched without regard to case.
TEST_F(ObsforgeBatch, EveryFileConvertedGivesSuccessAndTheSettingsApply) {
    const std::string log = WriteFixtureLogIn(folder_, "ab.log", {});
    const std::string otherDir = folder_.PathOf("Other Out");
    fs::create_directory(otherDir);
    const std::string list = WriteLines("list.txt", {log});
    const std::string dir = WriteLines("dir.txt", {outDir_});
    // The misspelt key "OuitputDir" still sends the output to otherDir, overriding the directory
    // named in dir.txt; that is why OutputNames is expected to be empty. The marker name " Site A
    // " is written upper-cased with its spaces kept.
    const std::string settings =
        WriteLines("settings.txt", {"markername= Site A ", "outputV211=f", "OuitputDir=" + otherDir,
                                    "USEMARKERPOSITION=T", "LATITUDEDEGREES=-33", "LATITUDEMINUTES=52",
                                    "LATITUDESECONDS=4.5", "LONGITUDEDEGREES=151", "LONGITUDEMINUTES=12",
                                    "LONGITUDESECONDS=30.25", "HEIGHT=58.5", "ANTENNAHEIGHT=1.5"});

    const BatchRun run = Run({"/f", list, "/D", dir, "-c", settings});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(run.output.ends_with("Converted 1 of 1 listed files.\n")) << run.output;
    EXPECT_TRUE(OutputNames().empty());

    // The whole file name is the title: its first four characters start the output names.
    const std::string obs = otherDir + "/ab.l0920.05O";
    ASSERT_TRUE(fs::is_regular_file(obs)) << run.output;
    EXPECT_TRUE(fs::is_regular_file(otherDir + "/ab.l0920.05N"));
    EXPECT_TRUE(FileHeaderLine(obs, "RINEX VERSION / TYPE").starts_with("     2.10"))
        << FileHeaderLine(obs, "RINEX VERSION / TYPE");
    EXPECT_TRUE(FileHeaderLine(obs, "MARKER NAME").starts_with(" SITE A "))
        << FileHeaderLine(obs, "MARKER NAME");

    RinexTextObsFile converted;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(obs, converted, &error)) << error;
    // The marker position is checked after the round trip to ECEF coordinates in the header. 33°
    // 52' 4.5" gives 33 + 0.8666667 + 0.00125 = 33.8679167, negated for the south. 151° 12' 30.25"
    // gives 151.2084028. Both must agree within 1e-6 degrees, and the height within 0.01.
    const EcefGeodeticPosition position = EcefToGeodetic(converted.approxX, converted.approxY, converted.approxZ);
    EXPECT_NEAR(position.latitude, -(33 + 52 / 60.0 + 4.5 / 3600.0), 1e-6);
    EXPECT_NEAR(position.longitude, 151 + 12 / 60.0 + 30.25 / 3600.0, 1e-6);
    EXPECT_NEAR(position.height, 58.5, 0.01);
}

// Numbers no header field can hold are refused by key; the header keeps its columns.
TEST_F(ObsforgeBatch, SettingsThatCannotFitTheHeaderAreRefusedByKey) {
    // The antenna height and the height are too large for the header fields, and the interval is
    // INT_MAX. Each is refused with its own message, and the run still converts with exit status
    // 0.
    const std::string log = WriteFixtureLogIn(folder_, "ab.log", {});
    const std::string list = WriteLines("list.txt", {log});
    const std::string dir = WriteLines("dir.txt", {outDir_});
    const std::string settings =
        WriteLines("settings.txt", {"ANTENNAHEIGHT=1e300", "HEIGHT=1e300", "USEMARKERPOSITION=T",
                                    "PROCESSINTERVAL=2147483647", "USEPROCESSINTERVAL=T"});

    const BatchRun run = Run({"-F", list, "-D", dir, "-C", settings});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    // The "Setting " prefix keeps "HEIGHT=" from matching inside "ANTENNAHEIGHT=", so each key's
    // refusal is found on its own.
    for (const char* key : {"ANTENNAHEIGHT=", "HEIGHT=", "PROCESSINTERVAL="}) {
        EXPECT_TRUE(Contains(run.output, std::string("Setting ") + key)) << key << "\n" << run.output;
    }
    const std::string obs = OutPath("ab.l0920.05O");
    ASSERT_TRUE(fs::is_regular_file(obs)) << run.output;
    const std::string text = ReadFileBytes(obs);
    // The header is cut just before the "END OF HEADER" label, so its last line has no CR LF. The
    // loop below stops there and checks only the complete lines.
    const std::string header = text.substr(0, text.find("END OF HEADER"));
    for (const char* word : {"nan", "inf"}) EXPECT_EQ(header.find(word), std::string::npos) << header;
    size_t start = 0;
    // Each non-empty header line must be exactly 80 bytes, so no refused number has pushed a label
    // out of its columns. The text must also contain no "nan" or "inf".
    while (start < header.size()) {
        const size_t end = header.find("\r\n", start);
        if (end == std::string::npos) break;
        if (end > start) {
            EXPECT_EQ(end - start, 80u) << header.substr(start, end - start);
        }
        start = end + 2;
    }
    // The refused antenna height leaves the height at zero.
    EXPECT_TRUE(FileHeaderLine(obs, "ANTENNA: DELTA H/E/N").starts_with("        0.0000"));
}

// Both file names start with "0759", so both logs map to the same output names. The second is
// refused without replacing the first's files, and the summary says 1 of 2 with exit status 1.
TEST_F(ObsforgeBatch, TwoLogsWithTheSameOutputNamesDoNotOverwriteEachOther) {
    const std::string first = WriteFixtureLogIn(folder_, "0759.log", {});
    FixtureLogOptions fewer;
    fewer.maxSatellites = 4;
    const std::string second = WriteFixtureLogIn(folder_, "0759b.log", fewer);
    const std::string list = WriteLines("list.txt", {first, second});
    // The output directory is given here with a trailing "/". The expected message uses OutPath,
    // so obsforge must not write a doubled separator.
    const std::string dir = WriteLines("dir.txt", {outDir_ + "/"});
    const std::string settings = WriteLines("settings.txt", {"USEINPUTFILEASMARKERNAME=1"});

    const BatchRun run = Run({"-F", list, "-D", dir, "-C", settings});
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "Output file already written in this run, not replaced: " +
                                         OutPath("07590920.05O") + "\n"))
        << run.output;
    EXPECT_TRUE(run.output.ends_with("Converted 1 of 2 listed files.\n")) << run.output;
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"07590920.05N", "07590920.05O"}));
    // With USEINPUTFILEASMARKERNAME=1 the marker name is the input file's name, so the kept file
    // is the first log's.
    EXPECT_TRUE(FileHeaderLine(OutPath("07590920.05O"), "MARKER NAME").starts_with("0759.log "));
}

TEST_F(ObsforgeBatch, AFailedConversionIsFollowedByTheNextFile) {
    // 5000 bytes of 'x' can be opened but not converted, so the failure comes from the conversion
    // itself, not from opening the file.
    const std::string junk = folder_.Write("junk.log", std::string(5000, 'x'));
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const std::string list = WriteLines("list.txt", {junk, log});
    const std::string dir = WriteLines("dir.txt", {outDir_});

    const BatchRun run = Run({"-F", list, "-D", dir});
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_FALSE(Contains(run.output, "Converted " + junk + "\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "Converted " + log + "\n")) << run.output;
    EXPECT_TRUE(run.output.ends_with("Converted 1 of 2 listed files.\n")) << run.output;
    EXPECT_TRUE(fs::is_regular_file(OutPath("07590920.05O")));
}

// In the shell form (-o and positional logs), failures go to standard error prefixed "obsforge: ",
// and nothing else goes there, so the whole error stream is compared exactly. Progress and the
// summary stay on standard output.
TEST_F(ObsforgeBatch, ShellFormConvertsTheGoodLogsAroundAMissingOne) {
    const std::string first = WriteFixtureLogIn(folder_, "0759.log", {});
    FixtureLogOptions fewer;
    fewer.maxSatellites = 5;
    const std::string second = WriteFixtureLogIn(folder_, "logs/other.log", fewer);
    const std::string missing = folder_.PathOf("missing.log");

    const BatchRun run = Run({"-o", outDir_, first, missing, second});
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "Converted " + first + "\n")) << run.output;
    // Progress and results on standard output, the failure on standard error after the program's name.
    EXPECT_EQ(run.errors,
              "obsforge: Unable to open input file: " + missing + ": No such file or directory\n");
    EXPECT_FALSE(Contains(run.output, "Unable to open")) << run.output;
    EXPECT_TRUE(Contains(run.output, "Converted " + second + "\n")) << run.output;
    // The missing log still gets a "Converting" line before its failure, and the logs after it
    // keep their order.
    EXPECT_LT(run.output.find("Converting " + missing), run.output.find("Converting " + second));
    EXPECT_TRUE(run.output.ends_with("Converted 2 of 3 listed files.\n")) << run.output;
    EXPECT_EQ(OutputNames(),
              (std::vector<std::string>{"07590920.05N", "07590920.05O", "othe0920.05N", "othe0920.05O"}));
}

// Without -o the shell form writes into the current folder. That is the work folder, because Run's
// env -C sets it.
TEST_F(ObsforgeBatch, ShellFormWritesIntoTheCurrentFolderUnlessTheSettingsNameOne) {
    const std::string log = WriteFixtureLogIn(folder_, "logs/ab.log", {});
    const std::string work = folder_.PathOf("work");
    fs::create_directory(work);

    const BatchRun plain = Run({log}, work);
    EXPECT_EQ(plain.exitStatus, 0) << plain.output;
    EXPECT_TRUE(plain.output.ends_with("Converted 1 of 1 listed files.\n")) << plain.output;
    EXPECT_TRUE(fs::is_regular_file(work + "/ab.l0920.05O")) << plain.output;
    EXPECT_TRUE(fs::is_regular_file(work + "/ab.l0920.05N")) << plain.output;

    // The settings' folder replaces the default, but not a folder given with -o.
    const std::string settings = WriteLines("settings.txt", {"OUITPUTDIR=" + outDir_});
    const std::string other = folder_.PathOf("other");
    fs::create_directory(other);
    const BatchRun fromSettings = Run({"-c", settings, log}, work);
    EXPECT_EQ(fromSettings.exitStatus, 0) << fromSettings.output;
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"ab.l0920.05N", "ab.l0920.05O"}));
    // An explicit -o wins over the settings' directory; the files land in other.
    const BatchRun fromCommandLine = Run({"-c", settings, "-o", other, log}, work);
    EXPECT_EQ(fromCommandLine.exitStatus, 0) << fromCommandLine.output;
    EXPECT_TRUE(fs::is_regular_file(other + "/ab.l0920.05O")) << fromCommandLine.output;
}

// Both forms run the same conversion with the same settings: the files differ only in their date.
TEST_F(ObsforgeBatch, ShellFormWritesWhatTheListFormWrites) {
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const std::string settings = WriteLines(
        "settings.txt", {"MARKERNAME=ROOF", "ANTENNAHEIGHT=1.25", "OUTPUTDOPPLER=1", "OUTPUTV211=0"});
    const std::string listed = folder_.PathOf("listed");
    fs::create_directory(listed);
    const BatchRun listRun =
        Run({"-F", WriteLines("list.txt", {log}), "-D", WriteLines("dir.txt", {listed}), "-C", settings});
    ASSERT_EQ(listRun.exitStatus, 0) << listRun.output;

    const BatchRun shellRun = Run({"--output=" + outDir_, "--settings", settings, log});
    ASSERT_EQ(shellRun.exitStatus, 0) << shellRun.output;
    // Equal standard output means both forms print the same progress and summary lines, not only
    // the same files.
    EXPECT_EQ(shellRun.output, listRun.output);
    ASSERT_EQ(OutputNames(), (std::vector<std::string>{"07590920.05N", "07590920.05O"}));
    for (const std::string& name : OutputNames()) {
        EXPECT_EQ(WithoutRunDate(OutPath(name)), WithoutRunDate(listed + "/" + name)) << name;
    }
    EXPECT_TRUE(FileHeaderLine(OutPath("07590920.05O"), "MARKER NAME").starts_with("ROOF "));
}

// One list-form run that obsforge refuses before converting anything. The list and dir bytes are
// written as given, so their CR LF endings and empty lines are exact.
struct RefusedBatchCase {
    const char* name;
    std::string listBytes;  // "LOG" stands for the log's path
    std::string dirBytes;   // "OUT" stands for the output directory
    // When false, no -D switch is passed, even though the dir file exists.
    bool withDirSwitch;
    // When true, the path is handed to obsforge but the file is never written.
    bool listMissing;
    bool dirMissing;
    int exitStatus;
    std::string message;  // "LIST" and "DIR" stand for the batch files' paths
};

// Parameterised over RefusedBatchCase, with the ObsforgeBatch fixture's helpers and fresh folder
// for each case.
class RefusedBatch : public ObsforgeBatch, public ::testing::WithParamInterface<RefusedBatchCase> {};

// Replaces every occurrence of mark with value. The search resumes just past the inserted text, so
// a value that itself contains the mark is not replaced again and the loop always ends. Example:
// Substitute("LOG\r\n", "LOG", "/t/LOG.log") gives "/t/LOG.log\r\n" and stops.
std::string Substitute(std::string text, const std::string& mark, const std::string& value) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size())) {
        text.replace(at, mark.size(), value);
    }
    return text;
}

// The refusal must be the first line of standard output, no "Converting" may appear, and the
// output directory must stay empty.
TEST_P(RefusedBatch, SaysWhyAndConvertsNothing) {
    const RefusedBatchCase& c = GetParam();
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const std::string list = c.listMissing ? folder_.PathOf("no-list.txt")
                                           : folder_.Write("list.txt", Substitute(c.listBytes, "LOG", log));
    const std::string dir = c.dirMissing ? folder_.PathOf("no-dir.txt")
                                         : folder_.Write("dir.txt", Substitute(c.dirBytes, "OUT", outDir_));
    std::vector<std::string> args = {"-F", list};
    if (c.withDirSwitch) args.insert(args.end(), {"-D", dir});

    const BatchRun run = Run(args);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.output;
    const std::string message = Substitute(Substitute(c.message, "LIST", list), "DIR", dir);
    EXPECT_TRUE(run.output.starts_with(message + "\n")) << run.output;
    EXPECT_FALSE(Contains(run.output, "Converting")) << run.output;
    EXPECT_TRUE(OutputNames().empty());
}

// Only the missing -D switch ends with 2; the other refusals end with 1. A list or dir file whose
// first line is empty counts as having no entries even when an entry follows, unlike the skipped
// empty line in the first test.
INSTANTIATE_TEST_SUITE_P(
    Obsforge, RefusedBatch,
    ::testing::Values(RefusedBatchCase{"MissingOutputDirectorySwitch", "LOG\r\n", "OUT\r\n", false, false,
                                       false, 2, "Missing -D parameter: no output directory file given."},
                      RefusedBatchCase{"InputListCannotBeOpened", "", "OUT\r\n", true, true, false, 1,
                                       "Unable to open -F parameter: LIST"},
                      RefusedBatchCase{"FirstLineOfTheListEmpty", "\r\nLOG\r\n", "OUT\r\n", true, false,
                                       false, 1, "No File Entries found in -F parameter: LIST"},
                      RefusedBatchCase{"EmptyInputList", "", "OUT\r\n", true, false, false, 1,
                                       "No File Entries found in -F parameter: LIST"},
                      RefusedBatchCase{"OutputDirectoryFileCannotBeOpened", "LOG\r\n", "", true, false, true,
                                       1, "Unable to open -D parameter: DIR"},
                      RefusedBatchCase{"FirstLineOfTheOutputDirectoryFileEmpty", "LOG\r\n", "\r\nOUT\r\n",
                                       true, false, false, 1, "No File Entries found in -D parameter: DIR"}),
    [](const ::testing::TestParamInfo<RefusedBatchCase>& info) { return std::string(info.param.name); });

// One bad settings file for the shell form, described by its lines or by its absence.
struct WrongSettingsCase {
    const char* name;
    std::vector<std::string> lines;
    bool missing;            // no settings file at all
    std::string firstError;  // "SETTINGS" stands for the settings file's path
};

class WrongShellSettings : public ObsforgeBatch, public ::testing::WithParamInterface<WrongSettingsCase> {};

// In the shell's form a settings file that is missing or wrong converts nothing and ends with 2; the
// list form goes on with it as it always has.
TEST_P(WrongShellSettings, ConvertNothingWhereTheListFormGoesOn) {
    const WrongSettingsCase& c = GetParam();
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const std::string settings =
        c.missing ? folder_.PathOf("no-settings.txt") : WriteLines("settings.txt", c.lines);

    const BatchRun shell = Run({"-o", outDir_, "-c", settings, log});
    EXPECT_EQ(shell.exitStatus, 2) << shell.errors;
    EXPECT_EQ(shell.output, "");
    EXPECT_TRUE(shell.errors.starts_with(Substitute(c.firstError, "SETTINGS", settings) + "\n"))
        << shell.errors;
    EXPECT_TRUE(OutputNames().empty());

    // In the list form the same bad settings are not fatal: exit status 0 and nothing on standard
    // error.
    const BatchRun listed =
        Run({"-F", WriteLines("list.txt", {log}), "-D", WriteLines("dir.txt", {outDir_}), "-C", settings});
    EXPECT_EQ(listed.exitStatus, 0) << listed.output;
    EXPECT_EQ(listed.errors, "");
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"07590920.05N", "07590920.05O"}));
}

// Each case names the first error line expected on standard error. The messages cover an
// unreadable file, a non-number, a value out of range, an unknown key and a malformed country
// code.
INSTANTIATE_TEST_SUITE_P(
    Obsforge, WrongShellSettings,
    ::testing::Values(
        WrongSettingsCase{"Missing",
                          {},
                          true,
                          "obsforge: cannot read the settings file SETTINGS: No such file or directory"},
        WrongSettingsCase{"NotANumber",
                          {"MARKERNAME=ROOF", "ANTENNAHEIGHT=abc"},
                          false,
                          "obsforge: Setting ANTENNAHEIGHT=abc refused: not a number."},
        WrongSettingsCase{"OutOfRange",
                          {"USEMARKERPOSITION=T", "LATITUDEDEGREES=91"},
                          false,
                          "obsforge: Setting LATITUDEDEGREES=91 refused: not between -90 and 90."},
        WrongSettingsCase{"MisspelledKey",
                          {"MARKERNAM=ROOF"},
                          false,
                          "obsforge: Setting line \"MARKERNAM=ROOF\" refused: it names no key."},
        WrongSettingsCase{"NoCountryCode",
                          {"COUNTRY=Germany"},
                          false,
                          "obsforge: Setting COUNTRY=Germany refused: a country code is three letters A-Z."}),
    [](const ::testing::TestParamInfo<WrongSettingsCase>& info) { return std::string(info.param.name); });

// Output names are cut at whole characters; the shell's form makes them portable too.
TEST_F(ObsforgeBatch, OutputNamesAreWholeCharactersAndTheShellFormsArePortable) {
    // "\xC3\xB6" is one two-byte UTF-8 character, so "Str\xC3\xB6m" begins with four characters
    // that take five bytes. A cut after four bytes would split the character.
    const std::string umlaut = WriteFixtureLogIn(folder_, "logs/Str\xC3\xB6m log.DAT", {});
    const std::string dashed = WriteFixtureLogIn(folder_, "logs/-a b.DAT", {});
    // The shell form replaces non-portable characters with '_': the fourth character and the space
    // become '_', and the leading '-' also becomes '_'.
    const BatchRun shell = Run({"-o", outDir_, umlaut, dashed});
    ASSERT_EQ(shell.exitStatus, 0) << shell.errors;
    EXPECT_EQ(OutputNames(),
              (std::vector<std::string>{"Str_0920.05N", "Str_0920.05O", "_a_b0920.05N", "_a_b0920.05O"}));

    // The directory is emptied between the two forms so the second listing shows only the list
    // form's names.
    fs::remove_all(outDir_);
    fs::create_directory(outDir_);
    const BatchRun listed =
        Run({"-F", WriteLines("list.txt", {umlaut, dashed}), "-D", WriteLines("dir.txt", {outDir_})});
    ASSERT_EQ(listed.exitStatus, 0) << listed.output;
    // The list form keeps the full two-byte character and the leading dash and space as they are.
    EXPECT_EQ(OutputNames(), (std::vector<std::string>{"-a b0920.05N", "-a b0920.05O",
                                                       "Str\xC3\xB6"
                                                       "0920.05N",
                                                       "Str\xC3\xB6"
                                                       "0920.05O"}));
}

// "OUTPUTDIR=" and "USEDEFINEDANTENNATYPE=" beside the misspelt keys, in both forms.
TEST_F(ObsforgeBatch, TheKeysSpeltRightWorkInBothForms) {
    // The correctly spelt keys are checked in both forms. The work folder is the current directory
    // for both, and the list form's dir file names it too. The settings' OUTPUTDIR must still put
    // the files in outDir_ and leave work empty.
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const std::string work = folder_.PathOf("work");
    fs::create_directory(work);
    const std::string settings =
        WriteLines("settings.txt",
                   {"OUTPUTDIR=" + outDir_, "USEDEFINEDANTENNATYPE=F", "DEFINEDANTENNATYPE=TRM41249.00"});
    const std::vector<std::vector<std::string>> forms = {
        {"-c", settings, log},
        {"-F", WriteLines("list.txt", {log}), "-D", WriteLines("dir.txt", {work}), "-C", settings}};
    for (const std::vector<std::string>& args : forms) {
        SCOPED_TRACE(args.front());
        fs::remove_all(outDir_);
        fs::create_directory(outDir_);
        const BatchRun run = Run(args, work);
        ASSERT_EQ(run.exitStatus, 0) << run.output << run.errors;
        EXPECT_TRUE(fs::is_empty(work));
        const std::string antenna = FileHeaderLine(OutPath("07590920.05O"), "ANT # / TYPE");
        // Columns 21 to 40 of the "ANT # / TYPE" line hold the defined type, padded with spaces to
        // 20.
        EXPECT_EQ(antenna.substr(20, 20), "TRM41249.00         ") << antenna;
    }
}

// In the list form, a settings file that cannot be opened only adds a first line on standard
// output, spelt "Unable to Open" with a capital O. The batch converts with the defaults and exits
// with 0.
TEST_F(ObsforgeBatch, ASettingsFileThatCannotBeOpenedIsReportedAndTheBatchGoesOn) {
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const std::string list = WriteLines("list.txt", {log});
    const std::string dir = WriteLines("dir.txt", {outDir_});
    const std::string settings = folder_.PathOf("no-settings.txt");

    const BatchRun run = Run({"-F", list, "-D", dir, "-C", settings});
    EXPECT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(run.output.starts_with("Unable to Open -C parameter: " + settings + "\n")) << run.output;
    EXPECT_TRUE(fs::is_regular_file(OutPath("07590920.05O")));
}

// A batch writes RINEX 2.10, as both dialogs do with their box unticked, unless its settings ask for
// 2.11.
TEST_F(ObsforgeBatch, WritesRinex210UnlessTheSettingsAskFor211) {
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const std::string list = WriteLines("list.txt", {log});
    struct Case {
        const char* title;
        bool settingsFile;
        std::vector<std::string> settings;
        const char* version;
    };
    // Three cases: no -C at all, a settings file without the version key, and the key in lower
    // case with "t". Only the last gives 2.11.
    for (const Case& c : {Case{"no-settings-file", false, {}, "     2.10"},
                          Case{"settings-without-the-key", true, {"MARKERNAME=ROOF"}, "     2.10"},
                          Case{"asked-for-2.11", true, {"outputv211=t"}, "     2.11"}}) {
        SCOPED_TRACE(c.title);
        // Each case writes to its own directory, so the same output names from the one log never
        // meet an earlier case's files.
        const std::string out = folder_.PathOf(std::string("out-") + c.title);
        fs::create_directory(out);
        std::vector<std::string> args = {"-F", list, "-D", WriteLines(std::string(c.title) + ".dir", {out})};
        if (c.settingsFile)
            args.insert(args.end(), {"-C", WriteLines(std::string(c.title) + ".txt", c.settings)});
        const BatchRun run = Run(args);
        ASSERT_EQ(run.exitStatus, 0) << run.output;
        const std::string version = FileHeaderLine(out + "/07590920.05O", "RINEX VERSION / TYPE");
        EXPECT_TRUE(version.starts_with(c.version)) << version;
    }
}

// The example of the README, as it stands there.
TEST_F(ObsforgeBatch, TheReadmeExampleWritesWhatTheReadmeSays) {
    const std::string rover = WriteFixtureLogIn(folder_, "logs/ROVER.DAT", {});
    const std::string base = WriteFixtureLogIn(folder_, "logs/BASE.DAT", {});
    // These files end lines with LF alone, not CR LF, and must still be read entry by entry.
    const std::string list = folder_.Write("list.txt", rover + "\n" + base + "\n");
    const std::string dir = folder_.Write("outdir.txt", outDir_ + "\n");
    const std::string settings =
        folder_.Write("settings.txt", "MARKERNAME=ROOF\nANTENNAHEIGHT=1.25\nOUTPUTV211=1\n");

    const BatchRun run = Run({"-F", list, "-D", dir, "-C", settings});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    // "ROVER.DAT" and "BASE.DAT" give the four-character names "ROVE" and "BASE".
    EXPECT_EQ(OutputNames(),
              (std::vector<std::string>{"BASE0920.05N", "BASE0920.05O", "ROVE0920.05N", "ROVE0920.05O"}));
    for (const char* name : {"ROVE0920.05O", "BASE0920.05O"}) {
        SCOPED_TRACE(name);
        const std::string obs = OutPath(name);
        EXPECT_TRUE(FileHeaderLine(obs, "RINEX VERSION / TYPE").starts_with("     2.11"));
        EXPECT_TRUE(FileHeaderLine(obs, "MARKER NAME").starts_with("ROOF "));
        // The antenna height of 1.25 from the settings appears as 1.2500 in the first field of the
        // delta line.
        EXPECT_TRUE(FileHeaderLine(obs, "ANTENNA: DELTA H/E/N").starts_with("        1.2500"));
    }
}

// A missing output directory fails each entry when its work folder cannot be created, and obsforge
// does not create the directory itself. The message shows the directory with a "/" appended.
TEST_F(ObsforgeBatch, AnOutputDirectoryThatDoesNotExistFailsEveryFile) {
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const std::string list = WriteLines("list.txt", {log});
    const std::string missingDir = folder_.PathOf("no-such-folder");
    const std::string dir = WriteLines("dir.txt", {missingDir});

    const BatchRun run = Run({"-F", list, "-D", dir});
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_TRUE(
        Contains(run.output, "Unable to create a work folder in the output directory " + missingDir + "/: "))
        << run.output;
    EXPECT_TRUE(run.output.ends_with("Converted 0 of 1 listed files.\n")) << run.output;
    EXPECT_FALSE(fs::exists(missingDir));
}

TEST_F(ObsforgeBatch, RtklibReadsTheBatchOutputAndSolvesTheSamePositions) {
    const std::string log = WriteFixtureLogIn(folder_, "0759.log", {});
    const BatchRun run = Run({"-F", WriteLines("list.txt", {log}), "-D", WriteLines("dir.txt", {outDir_})});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    const std::string obs = OutPath("07590920.05O");
    const std::string nav = OutPath("07590920.05N");

    RinexTextObsFile original;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(FixtureObservationPath(), original, &error)) << error;
    size_t epochs = 0;
    // The epoch count read back by RTKLIB's convbin must match the fixture observation file. The
    // temp folder is passed for its files.
    ASSERT_TRUE(CountConvbinEpochs(obs, folder_.Path().string(), epochs, &error)) << error;
    EXPECT_EQ(epochs, original.epochs.size());

    // Single-point positions from the converted files and from the fixture files must agree within
    // the 0.1 passed here.
    EXPECT_TRUE(SinglePointSolutionsAgree(obs, nav, FixtureObservationPath(), FixtureNavigationPath(),
                                          folder_.Path().string(), 0.1, &error))
        << error;
}

TEST_F(ObsforgeBatch, ConvertsPackedLogsOfEverySystemThatRtklibReads) {
    // The packed log from SixSystemLog is written as is; its name "multi.log" gives the prefix
    // "mult".
    const std::string sixSystems = folder_.Write("multi.log", SixSystemLog());
    const std::string realData = WriteFixtureLogIn(folder_, "0759.log", {});
    const BatchRun run =
        Run({"-F", WriteLines("list.txt", {sixSystems, realData}), "-D", WriteLines("dir.txt", {outDir_})});
    ASSERT_EQ(run.exitStatus, 0) << run.output;
    EXPECT_TRUE(run.output.ends_with("Converted 2 of 2 listed files.\n")) << run.output;

    // Galileo, BeiDou and QZSS satellites are listed in the mixed file.
    const std::string obs = OutPath("mult0360.10O");
    EXPECT_TRUE(Contains(FileHeaderLine(obs, "RINEX VERSION / TYPE"), "M (MIXED)"));
    RinexTextObsFile converted;
    std::string error;
    ASSERT_TRUE(ReadRinexObsFile(obs, converted, &error)) << error;
    ASSERT_EQ(converted.epochs.size(), 4u);
    std::string listed;
    // Builds one string of satellite ids, such as "E09 " for system 'E' and number 9, from all
    // epochs. Each system must appear at least once somewhere in the file.
    for (const RinexTextEpoch& epoch : converted.epochs) {
        for (const RinexTextSatellite& satellite : epoch.satellites) {
            listed += FormatString("%c%02d ", satellite.system, satellite.number);
        }
    }
    for (const char* id : {"E09", "C12", "J02", "R05", "S29", "G03"}) {
        EXPECT_TRUE(Contains(listed, id)) << id << " in " << listed;
    }

    // epochs is reused: first the mixed file's convbin count against its own parsed epochs, then
    // the fixture log's count against the fixture observation file.
    size_t epochs = 0;
    ASSERT_TRUE(CountConvbinEpochs(obs, folder_.Path().string(), epochs, &error)) << error;
    EXPECT_EQ(epochs, converted.epochs.size());
    ASSERT_TRUE(CountConvbinEpochs(OutPath("07590920.05O"), folder_.Path().string(), epochs, &error))
        << error;
    RinexTextObsFile original;
    ASSERT_TRUE(ReadRinexObsFile(FixtureObservationPath(), original, &error)) << error;
    EXPECT_EQ(epochs, original.epochs.size());
}

// Stopped while it converts, obsforge removes the work folder with the partial files, keeps
// nothing of that log and ends with 128 + the signal, as a shell reports a stopped program.
TEST_F(ObsforgeBatch, AStopSignalRemovesTheUnfinishedWorkAndEndsWith128PlusTheSignal) {
    FixtureLogOptions longLog;
    // A day at one-second steps makes the conversion last long enough to be stopped in the middle.
    longLog.repeatToSeconds = 24 * 3600;
    longLog.intervalSeconds = 1;
    const std::string log = WriteFixtureLogIn(folder_, "long.log", longLog);
    const std::string list = WriteLines("list.txt", {log, log});
    const std::string dir = WriteLines("dir.txt", {outDir_});
    // obsforge's work folder is a hidden entry in the output directory. Its appearance shows
    // conversion has begun, so the signal arrives mid-file.
    const auto workFolderThere = [this] {
        for (const auto& entry : fs::directory_iterator(outDir_))
            if (entry.path().filename().string().starts_with(".obsforge-work-")) return true;
        return false;
    };
    // Each signal gets a fresh child. The output directory must be empty after each run, hidden
    // entries included, so neither partial files nor the work folder may remain.
    for (const int signal : {SIGTERM, SIGINT}) {
        RunningChildProcess child({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                   "QT_QPA_PLATFORM=no-such-platform", OBSFORGE_BINARY, "-F", list, "-D",
                                   dir});
        ASSERT_TRUE(child.Started()) << child.Error();
        ASSERT_TRUE(WaitUntil(workFolderThere)) << signal;
        ASSERT_TRUE(child.Signal(signal));
        // A shell reports a stopped program as 128 + signal, for example 143 for SIGTERM (15) and
        // 130 for SIGINT (2) on Linux.
        EXPECT_EQ(child.Wait(int(kGenerousDeadline.count())), 128 + signal);
        EXPECT_EQ(OutputNames(), std::vector<std::string>{}) << signal;

        std::string output, line;
        while (child.ReadLine(&line, 1000)) output += line + "\n";
        EXPECT_TRUE(Contains(output, "Stopped converting " + log + "; its unfinished output was removed.\n"))
            << output;
        const std::string summary =
            FormatString("Stopped by signal %d after converting 0 of 1 listed files.\n", signal);
        EXPECT_TRUE(Contains(output, summary)) << output;
    }
}

// Batch mode starts no window library: a run converting a long log does not pay for loading one.
TEST(ObsforgeProgram, LinksNoWindowLibrary) {
    TempDirectory folder;
    const std::string listing = folder.PathOf("ldd.out");
    // ldd lists the shared libraries the binary would load. libc must be present, which shows the
    // listing worked, and no Qt library may appear.
    const ChildProcessResult child = RunChildProcess({"ldd", OBSFORGE_BINARY}, listing);
    ASSERT_TRUE(child.started) << child.error;
    ASSERT_EQ(child.exitStatus, 0);
    const std::string libraries = ReadFileBytes(listing);
    EXPECT_TRUE(Contains(libraries, "libc.so")) << libraries;
    EXPECT_FALSE(Contains(libraries, "libQt")) << libraries;
}

// Without switches the same process becomes the dialog program that stands beside obsforge.
TEST(ObsforgeProgram, WithoutSwitchesBecomesTheDialogProgram) {
#ifndef OBSFORGE_DIALOG_BUILT
    // Without the dialog build there is no obsforge-dialog for the process to become.
    GTEST_SKIP() << "obsforge-dialog is not built in a Qt-free tree";
#endif
    RunningChildProcess child({"env", "QT_QPA_PLATFORM=offscreen", OBSFORGE_BINARY});
    ASSERT_TRUE(child.Started()) << child.Error();
    // /proc/<pid>/exe names the image the process is running now, so its file name changes once
    // the process has become the dialog program.
    const std::string exeLink = "/proc/" + std::to_string(child.Pid()) + "/exe";
    std::string image;
    EXPECT_TRUE(WaitUntil([&] {
        std::error_code error;
        image = fs::read_symlink(exeLink, error).filename().string();
        return image == "obsforge-dialog";
    })) << image;
    // Still showing its window: it has not ended on a missing program or library.
    EXPECT_EQ(child.Wait(200), -2);
}

}  // namespace
