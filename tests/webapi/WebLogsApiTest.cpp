// The logs on the web page, through the routes' handlers as the server calls them: the files
// listed by name alone, a name with a path refused everywhere, a download that is the file, the
// log being written kept, the days left at the rate the files grow, and each preset's conversion
// what obsforge makes with the same choices, byte for byte but for the time each file was made.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/UniqueFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexFixtureLog.h"
#include "tests/support/rinex/RinexRunDate.h"
#include "tests/webapi/TestJson.h"
#include "tests/webapi/WebRouteCall.h"
#include "webapi/WebLogsApi.h"

namespace {

namespace fs = std::filesystem;

// A RINEX file's text, unzipped, without the time it was made: what two runs of the same
// conversion must agree on to the byte.
std::string Comparable(const fs::path& path) {
    // A .gz file is unzipped first; the run date is removed in either case.
    const std::string bytes = ReadFileBytes(path);
    return WithoutRunDate(path.extension() == ".gz" ? Gunzipped(bytes) : bytes);
}

std::set<std::string> NamesIn(const fs::path& folder) {
    std::set<std::string> names;
    // Lists only the folder's own entries, not those of its subfolders, and directories are
    // included.
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class WebLogsApiTest : public ::testing::Test {
  protected:
    WebLogsApiTest() {
        // Only the logs folder is made; rinex is left absent so that a test can tell nothing was
        // ever converted.
        fs::create_directories(logs);
        api.AddRoutes(routes);
    }

    // A receiver log of the fixture's real satellites: 10 minutes at 1 Hz.
    fs::path Log(const std::string& name) {
        FixtureLogOptions options;
        options.intervalSeconds = 1;
        options.repeatToSeconds = 600;
        std::string error;
        const fs::path path = logs / name;
        // A failed write is a non-fatal failure, and the path is returned anyway.
        EXPECT_TRUE(WriteFixtureLogFile(path.string(), options, &error)) << error;
        return path;
    }
    WebReply Call(const std::string& method, const std::string& target, const std::string& body = "") {
        return CallRoute(routes, router.Router(), method, target, body);
    }
    TestJson Json(const WebReply& reply) {
        std::string error;
        std::optional<TestJson> json = ParseTestJson(reply.body, &error);
        EXPECT_TRUE(json) << error;
        return json.value_or(TestJson{});
    }
    // Converts name with the preset through the API; the finished job.
    TestJson Convert(const std::string& name, const std::string& preset) {
        // Starts the job and reads its id. The router then runs queued work while the job is
        // polled until it is done or failed, and the last poll is returned; if DrainUntil gives
        // up, the test fails.
        const WebReply started =
            Call("POST", "/api/v1/logs/convert", "{\"name\":\"" + name + "\",\"preset\":\"" + preset + "\"}");
        EXPECT_EQ(started.status, 200) << started.body;
        const int id = int(Json(started)["job"].number);
        TestJson job;
        EXPECT_TRUE(router.DrainUntil([&] {
            job = Json(Call("GET", "/api/v1/logs/job?id=" + std::to_string(id)));
            return job["state"].text == "done" || job["state"].text == "failed";
        }));
        return job;
    }
    // obsforge's files of the log with the preset's choices, in a folder of their own.
    fs::path Obsforge(const fs::path& log, const LogConversionPreset& preset) {
        // One folder per preset id, so the files of different presets never mix.
        const fs::path out = scratch.Path() / ("obsforge-" + std::string(preset.id));
        fs::create_directories(out);
        std::string settings;
        // The settings lines come from the same preset and station that the API is given, written
        // to a file passed with -c.
        for (const std::string& line : LogConversionSettingsLines(preset, station)) settings += line + "\n";
        const std::string settingsFile = scratch.Write(std::string(preset.id) + ".settings", settings);
        // RINEX 3.05 always; --crx and --gzip follow the preset's own flags.
        std::vector<std::string> command = {OBSFORGE_BINARY, "--rinex", "3.05",      "-c",
                                            settingsFile,    "-o",      out.string()};
        if (preset.compact) command.push_back("--crx");
        if (preset.gzip) command.push_back("--gzip");
        command.push_back(log.string());
        // obsforge's output is kept in a file, so a failing exit can show it.
        const ChildProcessResult child = RunChildProcess(command, scratch.PathOf("obsforge.out"));
        EXPECT_TRUE(child.started) << child.error;
        EXPECT_EQ(child.exitStatus, 0) << ReadFileBytes(scratch.PathOf("obsforge.out"));
        return out;
    }

    TempDirectory scratch;
    const fs::path logs = scratch.Path() / "logs";
    const fs::path rinex = scratch.Path() / "rinex";
    // The API reaches the folders through a lambda, so folders.writing set later in a test is what
    // it sees.
    WebLogFolders folders{logs, rinex, {}};
    // Antenna type, antenna height and marker position; the PPP header is expected to carry all
    // three.
    LogConversionStation station{"TRM57971.00     NONE", 1.2345,
                                 GeodeticPosition{52.1234567, -0.5432109, 61.25}};
    ScopedQueueRouter router;
    FakeClock clock;
    TestWebApiHost host{router};
    WebEventHub& events = host.events;
    WebRoutes routes;
    // Declared last, so everything it refers to is built before it and destroyed after it.
    WebLogsApi api{router, host, clock, [this] { return folders; }, [this] { return station; }};
};

TEST_F(WebLogsApiTest, EachPresetsRinexIsWhatObsforgeMakesWithTheSameChoices) {
    const fs::path log = Log("LOG.DAT");
    struct Case {
        const char* preset;
        const char* observationEnd;  // what the observation file's name ends with
    };
    // Each preset and the end of its observation file's name: igs30 is 30 s, compact and gzipped;
    // ppp24 is 30 s and gzipped; full is 1 s and plain. 10M comes from the ten-minute log.
    for (const Case& row : {Case{"igs30", "_10M_30S_MO.crx.gz"}, Case{"ppp24", "_10M_30S_MO.rnx.gz"},
                            Case{"full", "_10M_01S_MO.rnx"}}) {
        SCOPED_TRACE(row.preset);
        // Cleared for each preset, so only that preset's files are compared.
        fs::remove_all(rinex);
        const TestJson job = Convert("LOG.DAT", row.preset);
        ASSERT_EQ(job["state"].text, "done") << job["error"].text;
        EXPECT_EQ(job["progress"].number, 1.0);
        const fs::path theirs = Obsforge(log, *FindLogConversionPreset(row.preset));
        const std::set<std::string> ours = NamesIn(rinex);
        // The same file names as obsforge's, and the job's reported output names exactly the files
        // in the folder.
        ASSERT_EQ(ours, NamesIn(theirs));
        std::set<std::string> told;
        for (const TestJson& name : job["output"].items) told.insert(name.text);
        EXPECT_EQ(told, ours);
        bool observation = false;
        for (const std::string& name : ours) {
            const std::string ours = Comparable(rinex / name);
            EXPECT_FALSE(ours.empty()) << name;
            // Compared unzipped and with the run date removed, since only that date may differ.
            EXPECT_TRUE(ours == Comparable(theirs / name)) << name << " differs";
            observation = observation || name.ends_with(row.observationEnd);
        }
        EXPECT_TRUE(observation) << "no observation file ending " << row.observationEnd;
    }
    // The PPP preset's header carries the station's antenna, its height and the marker's place.
    std::string header;
    fs::remove_all(rinex);
    ASSERT_EQ(Convert("LOG.DAT", "ppp24")["state"].text, "done");
    for (const auto& entry : fs::directory_iterator(rinex))
        if (entry.path().string().ends_with("MO.rnx.gz")) header = Gunzipped(ReadFileBytes(entry.path()));
    // Cut at END OF HEADER, so the searches below look at header lines only.
    header = header.substr(0, header.find("END OF HEADER"));
    EXPECT_NE(header.find("TRM57971.00     NONE"), std::string::npos) << header;
    // The height 1.2345 with zero east and north, each in a 14-character field, followed by the
    // label.
    EXPECT_NE(header.find("        1.2345        0.0000        0.0000                  ANTENNA: DELTA H/E/N"),
              std::string::npos)
        << header;
    const size_t approx = header.find("APPROX POSITION XYZ");
    ASSERT_NE(approx, std::string::npos);
    const EcefPoint expected = Wgs84::ToEcef(*station.marker);
    // The label starts in column 61, so the line starts 60 characters before it, and three
    // 14-character fields take its first 42.
    const std::string line = header.substr(approx - 60, 42);
    double x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf %lf %lf", &x, &y, &z), 3) << line;
    EXPECT_NEAR(x, expected.x, 0.01);
    EXPECT_NEAR(y, expected.y, 0.01);
    EXPECT_NEAR(z, expected.z, 0.01);
}

TEST_F(WebLogsApiTest, ListsBothFoldersByNameWithSizeTimeAndKind) {
    Log("LOG.DAT");
    ASSERT_EQ(Convert("LOG.DAT", "full")["state"].text, "done");
    // A subfolder, a hidden file and a symbolic link are added; none of them may be listed.
    fs::create_directory(logs / "sub");
    scratch.Write("logs/.hidden", "x");
    fs::create_symlink("/etc/hostname", logs / "LINK.DAT");
    const TestJson list = Json(Call("GET", "/api/v1/logs"));
    EXPECT_EQ(list["folder"].text, logs.string());
    std::map<std::string, std::string> kinds;
    for (const TestJson& file : list["files"].items) {
        kinds[file["name"].text] = file["kind"].text;
        // Files of kind "log" are in the logs folder and all others in rinex, and each listed size
        // must match its file.
        const fs::path path = (file["kind"].text == "log" ? logs : rinex) / file["name"].text;
        EXPECT_EQ(file["size"].number, double(fs::file_size(path))) << file["name"].text;
        // The listed time is exactly 24 characters long.
        EXPECT_EQ(file["time"].text.size(), 24u) << file["time"].text;
    }
    std::map<std::string, std::string> expected{{"LOG.DAT", "log"}};
    for (const std::string& name : NamesIn(rinex)) expected[name] = "rinex";
    EXPECT_EQ(kinds, expected) << "no folder, hidden file or link";
    std::vector<std::string> presets;
    for (const TestJson& preset : list["presets"].items)
        presets.push_back(preset["id"].text + ": " + preset["label"].text);
    // The presets in the order the API lists them, with their labels.
    EXPECT_EQ(presets, (std::vector<std::string>{"igs30: IGS 30 s RINEX 3.05 .crx.gz",
                                                 "ppp24: PPP service: 24 h, 30 s, antenna fields filled",
                                                 "full: Full rate"}));
    EXPECT_GT(list["freeBytes"].number, 0.0);
}

TEST_F(WebLogsApiTest, ANameWithAPathOrOutsideTheFoldersIsRefusedByEveryRoute) {
    Log("LOG.DAT");
    scratch.Write("secret.txt", "not for the page");
    scratch.Write("logs/.hidden", "x");
    fs::create_symlink(scratch.Path() / "secret.txt", logs / "LINK.DAT");
    struct Case {
        const char* name;
        int status;
    };
    // Parent paths, encoded or not, absolute paths, subpaths, hidden names, an empty name and
    // backslashes get 400. A link and a missing file get 404. Each name is tried on download,
    // delete and convert.
    for (const Case& row :
         {Case{"../secret.txt", 400}, Case{"..", 400}, Case{"%2e%2e/secret.txt", 400},
          Case{"/etc/passwd", 400}, Case{"logs/LOG.DAT", 400}, Case{".hidden", 400}, Case{"", 400},
          Case{"..\\secret.txt", 400}, Case{"LINK.DAT", 404}, Case{"NOSUCH.DAT", 404}}) {
        SCOPED_TRACE(row.name);
        const std::string name = row.name;
        const WebReply download = Call("GET", "/api/v1/logs/file?name=" + name);
        EXPECT_EQ(download.status, row.status) << download.body;
        EXPECT_TRUE(download.filePath.empty());
        EXPECT_EQ(Call("DELETE", "/api/v1/logs/file?name=" + name).status, row.status);
        EXPECT_EQ(
            Call("POST", "/api/v1/logs/convert", "{\"name\":\"" + name + "\",\"preset\":\"full\"}").status,
            row.status);
    }
    // Nothing outside or inside the folders was touched, and the rinex folder was never made.
    EXPECT_TRUE(fs::exists(scratch.Path() / "secret.txt"));
    EXPECT_TRUE(fs::exists(logs / ".hidden"));
    EXPECT_TRUE(fs::is_symlink(logs / "LINK.DAT"));
    EXPECT_FALSE(fs::exists(rinex)) << "nothing converted";
}

TEST_F(WebLogsApiTest, ADownloadIsTheFileItselfAsAnAttachment) {
    // A name with parentheses: the header carries it quoted, and percent-encoded as UTF-8 with (
    // and ) as %28 and %29.
    const fs::path log = Log("LOG(2).DAT");
    const WebReply reply = Call("GET", "/api/v1/logs/file?name=LOG(2).DAT");
    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.contentType, "application/octet-stream");
    ASSERT_FALSE(reply.filePath.empty());
    // The reply carries the file's path in place of a body, and that path is the log itself.
    EXPECT_TRUE(fs::equivalent(reply.filePath, log));
    EXPECT_EQ(ReadFileBytes(reply.filePath), ReadFileBytes(log));
    ASSERT_EQ(reply.headers.size(), 1u);
    EXPECT_EQ(reply.headers[0], std::make_pair(std::string("Content-Disposition"),
                                               std::string("attachment; filename=\"LOG(2).DAT\"; "
                                                           "filename*=UTF-8''LOG%282%29.DAT")));
}

TEST_F(WebLogsApiTest, DeletesAFileButNeverTheLogBeingWrittenOrItsRtcmFile) {
    Log("OLD.DAT");
    Log("LOG.DAT");
    scratch.Write("logs/LOG.rtcm3", "frames");
    // Marks LOG.DAT as being written; LOG.rtcm3, with the same stem, is refused too.
    folders.writing = logs / "LOG.DAT";
    for (const char* name : {"LOG.DAT", "LOG.rtcm3"}) {
        const WebReply refused = Call("DELETE", std::string("/api/v1/logs/file?name=") + name);
        EXPECT_EQ(refused.status, 400) << name;
        EXPECT_NE(Json(refused)["error"].text.find("being written"), std::string::npos) << refused.body;
        EXPECT_TRUE(fs::exists(logs / name));
    }
    const WebReply deleted = Call("DELETE", "/api/v1/logs/file?name=OLD.DAT");
    EXPECT_EQ(deleted.status, 200) << deleted.body;
    EXPECT_FALSE(fs::exists(logs / "OLD.DAT"));
    // Once deleted, a second delete finds nothing and gets 404.
    EXPECT_EQ(Call("DELETE", "/api/v1/logs/file?name=OLD.DAT").status, 404);
}

TEST_F(WebLogsApiTest, TheDaysLeftFollowTheRateTheFilesGrowAt) {
    // The first listing only records the starting size, so no rate is known yet.
    scratch.Write("logs/LOG.DAT", std::string(1000, 'x'));
    EXPECT_TRUE(Json(Call("GET", "/api/v1/logs"))["daysLeft"].IsNull()) << "no rate yet";
    clock.Advance(std::chrono::seconds(30));
    { std::ofstream(logs / "LOG.DAT", std::ios::app) << std::string(500, 'x'); }
    EXPECT_TRUE(Json(Call("GET", "/api/v1/logs"))["daysLeft"].IsNull()) << "too short a time to tell";
    // 120 s and 2000 bytes of growth (500 then 1500) since the first listing.
    clock.Advance(std::chrono::seconds(90));
    { std::ofstream(logs / "LOG.DAT", std::ios::app) << std::string(1500, 'x'); }
    const TestJson list = Json(Call("GET", "/api/v1/logs"));
    // 2000 bytes in two minutes.
    const double bytesPerDay = 2000.0 * 86400.0 / 120.0;
    ASSERT_FALSE(list["daysLeft"].IsNull());
    EXPECT_NEAR(list["daysLeft"].number, list["freeBytes"].number / bytesPerDay, 0.005);

    // A file deleted: measured afresh, from the next minute on.
    fs::remove(logs / "LOG.DAT");
    scratch.Write("logs/NEW.DAT", std::string(100, 'x'));
    EXPECT_TRUE(Json(Call("GET", "/api/v1/logs"))["daysLeft"].IsNull());
    clock.Advance(std::chrono::seconds(60));
    { std::ofstream(logs / "NEW.DAT", std::ios::app) << std::string(600, 'x'); }
    const TestJson again = Json(Call("GET", "/api/v1/logs"));
    ASSERT_FALSE(again["daysLeft"].IsNull());
    // 600 bytes in 60 s is 864,000 bytes a day.
    EXPECT_NEAR(again["daysLeft"].number, again["freeBytes"].number / (600.0 * 86400.0 / 60.0), 0.005);
}

TEST_F(WebLogsApiTest, AConversionTellsItsProgressAndEndAsEvents) {
    Log("LOG.DAT");
    // Subscribed before the job starts, so its first "waiting" event is caught.
    const auto subscription = events.Subscribe();
    const WebReply started =
        Call("POST", "/api/v1/logs/convert", "{\"name\":\"LOG.DAT\",\"preset\":\"igs30\"}");
    ASSERT_EQ(started.status, 200) << started.body;
    // Taken as they come, as the page's stream takes them.
    std::vector<TestJson> told;
    // Events are gathered across drains until the latest one says done.
    ASSERT_TRUE(router.DrainUntil([&] {
        for (const WebEventHub::Event& event : subscription->Take(0)) {
            EXPECT_EQ(event.name, "job");
            told.push_back(Json(WebReply::Json(event.data)));
        }
        return !told.empty() && told.back()["state"].text == "done";
    }));
    // The subscription dropped none of the job's events.
    EXPECT_EQ(subscription->Dropped(), 0u);
    const TestJson job =
        Json(Call("GET", "/api/v1/logs/job?id=" + std::to_string(int(told.back()["id"].number))));
    EXPECT_EQ(job["state"].text, "done");
    ASSERT_GE(told.size(), 3u);
    EXPECT_EQ(told.front()["state"].text, "waiting");
    EXPECT_EQ(told.back()["state"].text, "done");
    EXPECT_EQ(told.back()["output"].items.size(), job["output"].items.size());
    double last = -1;
    bool between = false;
    // Every event carries the same job id, progress never goes down, and at least one value lies
    // strictly between 0 and 1.
    for (const TestJson& event : told) {
        EXPECT_EQ(event["id"].number, job["id"].number);
        EXPECT_GE(event["progress"].number, last);
        last = event["progress"].number;
        between = between || (last > 0 && last < 1);
    }
    EXPECT_TRUE(between) << "progress between start and end";
}

TEST_F(WebLogsApiTest, ALogThatIsNoLogFailsWithTheReasonAndRinexIsNotConvertedAgain) {
    // A file holding only a version line converts to nothing: the job fails with a reason and no
    // output, and the rinex folder is absent or empty.
    scratch.Write("logs/EMPTY.DAT", "[VERSION]\r\n");
    const TestJson job = Convert("EMPTY.DAT", "full");
    EXPECT_EQ(job["state"].text, "failed");
    EXPECT_FALSE(job["error"].text.empty());
    EXPECT_TRUE(job["output"].items.empty());
    EXPECT_TRUE(!fs::exists(rinex) || NamesIn(rinex).empty()) << "nothing half written is left";

    Log("LOG.DAT");
    ASSERT_EQ(Convert("LOG.DAT", "full")["state"].text, "done");
    // A RINEX file given as input is refused, as are the unknown preset "weekly" and a truncated
    // body; an unknown job id gets 404.
    const std::string rinexName = *NamesIn(rinex).begin();
    const WebReply again =
        Call("POST", "/api/v1/logs/convert", "{\"name\":\"" + rinexName + "\",\"preset\":\"igs30\"}");
    EXPECT_EQ(again.status, 400) << again.body;
    EXPECT_EQ(Call("POST", "/api/v1/logs/convert", "{\"name\":\"LOG.DAT\",\"preset\":\"weekly\"}").status,
              400);
    EXPECT_EQ(Call("POST", "/api/v1/logs/convert", "{\"name\":\"LOG.DAT\"").status, 400);
    EXPECT_EQ(Call("GET", "/api/v1/logs/job?id=999").status, 404);
}

}  // namespace
