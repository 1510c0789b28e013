#include "tests/daemon/DebianGpsdClients.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <sstream>

#include "flexio/CQZTFlexIOPacket.h"
#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "gpsd/GpsdJsonObject.h"
#include "gpsd/GpsdSatelliteNumbers.h"
#include "gpsd/GpsdTimeText.h"
#include "message/GlonassChannelTable.h"
#include "model/FixEcef.h"
#include "model/FixFromPvt.h"
#include "model/ReceiverStateReader.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimMovingFix.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RunningChildProcess.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

constexpr char kPython[] = "/usr/bin/python3";
constexpr uint16_t kClientsWeek = 2200;
constexpr uint32_t kClientsTowMs = 345'600'000;
constexpr int kClientsLeapSeconds = 18;
// Five epochs a second: a client's few samples take a second or two.
constexpr char kOutputPeriod[] = "0.2";
constexpr int kSamples = 3;

// A solution the receiver sent, as gpsd prints it.
struct SentFix {
    std::string time, lat, lon, altHAE;
    std::string gpxFix;  // the kind of fix as a GPX track names it
};

// The receiver's frames, each read into the state as the program reads them.
void ReadSentFrames(const PtyReceiver& receiver,
                    const std::function<void(const std::string&, const ReceiverState&)>& read) {
    const std::string bytes = receiver.SentBytes();
    CQZTFlexIOZephStreamProc framer(0);
    framer.Feed(bytes.data(), int(bytes.size()));
    GlonassChannelTable channels;
    ReceiverStateReader reader(channels);
    while (framer.HasPacket()) {
        CQZTFlexIOPacket packet;
        framer.PopPacket(packet);
        reader.Take(packet.GetName(), packet.GetData(), packet.GetLength());
        read(packet.GetName(), reader.State());
    }
}

// count of the receiver's solutions in a row from the one of that time; fewer when it sent fewer.
std::vector<SentFix> SentFixesFrom(const PtyReceiver& receiver, const std::string& time, int count) {
    std::vector<SentFix> fixes;
    ReadSentFrames(receiver, [&](const std::string& name, const ReceiverState& state) {
        const ReceiverFix& fix = state.fix;
        if (name != "[PVT1B]" || !fix.gpsTime || !fix.latitudeDeg || !fix.longitudeDeg ||
            !fix.heightEllipsoidM)
            return;
        // Without the receiver's almanac, the leap seconds of the receiver's date.
        const std::string at =
            GpsdIsoTime(fix.utcMs ? *fix.utcMs : UtcMillisecondsOf(*fix.gpsTime, kClientsLeapSeconds));
        if ((fixes.empty() && at != time) || int(fixes.size()) == count) return;
        const bool corrected = fix.kind == SolutionKind::kDifferential;
        fixes.push_back({at, GpsdFixedNumber(*fix.latitudeDeg, 9), GpsdFixedNumber(*fix.longitudeDeg, 9),
                         GpsdFixedNumber(*fix.heightEllipsoidM, 3),
                         corrected                            ? "dgps"
                         : fix.dimension == FixDimension::k3D ? "3d"
                                                              : "2d"});
    });
    return fixes;
}

// A printed number as Python prints the float read from it.
std::string AsPythonPrints(const std::string& number) {
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, std::stod(number));
    std::string out(text, written.ptr);
    return out.find_first_of(".e") == std::string::npos ? out + ".0" : out;
}

// The measurements of the last measurement frame the receiver sent.
ReceiverMeasurements LastMeasurements(const PtyReceiver& receiver) {
    ReceiverMeasurements last;
    ReadSentFrames(receiver, [&](const std::string& name, const ReceiverState& state) {
        if (name == "[MEAS1B]") last = state.measurements;
    });
    return last;
}

// gpxlogger: a point per epoch with the fix's place, height, time and kind.
void CheckGpxlogger(const std::string& endpoint, PtyReceiver& receiver) {
    TempDirectory folder;
    const std::string output = folder.PathOf("track.gpx");
    RunningChildProcess gpxlogger({"/usr/bin/gpxlogger", "-e", "sockets", "-f", output, endpoint});
    ASSERT_TRUE(gpxlogger.Started()) << gpxlogger.Error();
    const auto points = [&] {
        std::error_code error;
        if (!std::filesystem::exists(output, error)) return size_t(0);
        const std::string track = ReadFileBytes(output);
        size_t count = 0;
        for (size_t at = track.find("</trkpt>"); at != std::string::npos; at = track.find("</trkpt>", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(WaitUntil([&] { return points() >= size_t(kSamples); }));
    ASSERT_TRUE(gpxlogger.Signal(SIGINT));
    EXPECT_EQ(gpxlogger.Wait(kHangGuardMs), 0);
    // Each point's place, height, time and fix; the satellites and DOPs lines left out.
    std::string written;
    std::istringstream track(ReadFileBytes(output));
    bool inTrack = false;
    for (std::string line; std::getline(track, line);) {
        inTrack = inTrack || line.find("<trkseg>") != std::string::npos;
        if (!inTrack) continue;
        for (const char* tag : {"<trkpt", "<ele>", "<time>", "<fix>"})
            if (line.find(tag) != std::string::npos) written += line + "\n";
    }
    const size_t time = written.find("<time>") + 6;
    ASSERT_GT(time, 5u) << written;
    const size_t count = points();
    const std::vector<SentFix> sent =
        SentFixesFrom(receiver, written.substr(time, written.find('<', time) - time), int(count));
    ASSERT_EQ(sent.size(), count) << written;
    std::string expected;
    for (const SentFix& fix : sent)
        expected += "   <trkpt lat=\"" + fix.lat + "\" lon=\"" + fix.lon + "\">\n    <ele>" +
                    GpsdFixedNumber(std::stod(fix.altHAE), 4) + "</ele>\n    <time>" + fix.time +
                    "</time>\n    <fix>" + fix.gpxFix + "</fix>\n";
    EXPECT_EQ(written, expected);
}

// gpscsv: the TPV's time, place and height, a line per epoch.
void CheckGpscsv(const std::string& endpoint, PtyReceiver& receiver) {
    RunningChildProcess gpscsv({kPython, "/usr/bin/gpscsv", "-n", std::to_string(kSamples), endpoint});
    ASSERT_TRUE(gpscsv.Started()) << gpscsv.Error();
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < size_t(kSamples + 1) && gpscsv.ReadLine(&line, int(kGenerousDeadline.count())))
        lines.push_back(line);
    EXPECT_EQ(gpscsv.Wait(kHangGuardMs), 0);
    ASSERT_EQ(lines.size(), size_t(kSamples + 1));
    const std::vector<SentFix> sent =
        SentFixesFrom(receiver, lines[1].substr(0, lines[1].find(',')), kSamples);
    ASSERT_EQ(sent.size(), size_t(kSamples)) << lines[1];
    std::vector<std::string> expected = {"time,lat,lon,altHAE"};
    for (const SentFix& fix : sent)
        expected.push_back(fix.time + "," + AsPythonPrints(fix.lat) + "," + AsPythonPrints(fix.lon) + "," +
                           AsPythonPrints(fix.altHAE));
    EXPECT_EQ(lines, expected);
}

// Python's gps module: WATCH, a few TPVs, then close.
void CheckPythonGps(const std::string& endpoint, PtyReceiver& receiver) {
    const std::string script =
        "import sys, gps\n"
        "host, port = sys.argv[1].rsplit(':', 1)\n"
        "session = gps.gps(host=host, port=port, mode=gps.WATCH_ENABLE | gps.WATCH_JSON)\n"
        "seen = 0\n"
        "for report in session:\n"
        "    if report['class'] == 'TPV':\n"
        "        print('%s %d %.9f %.9f %.3f' % (report.time, report.mode, report.lat, report.lon,\n"
        "                                      report.altHAE), flush=True)\n"
        "        seen += 1\n"
        "        if seen == int(sys.argv[2]):\n"
        "            break\n"
        "session.close()\n";
    RunningChildProcess python({kPython, "-c", script, endpoint, std::to_string(kSamples)});
    ASSERT_TRUE(python.Started()) << python.Error();
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < size_t(kSamples) && python.ReadLine(&line, int(kGenerousDeadline.count())))
        lines.push_back(line);
    EXPECT_EQ(python.Wait(kHangGuardMs), 0);
    ASSERT_EQ(lines.size(), size_t(kSamples));
    const std::vector<SentFix> sent =
        SentFixesFrom(receiver, lines[0].substr(0, lines[0].find(' ')), kSamples);
    ASSERT_EQ(sent.size(), size_t(kSamples)) << lines[0];
    std::vector<std::string> expected;
    for (const SentFix& fix : sent)
        expected.push_back(fix.time + " 3 " + fix.lat + " " + fix.lon + " " + fix.altHAE);
    EXPECT_EQ(lines, expected);
}

// gpsrinex: a RINEX file whose epochs hold each satellite's code, phase and Doppler as the
// receiver measured them.
void CheckGpsrinex(const std::string& endpoint, PtyReceiver& receiver) {
    TempDirectory folder;
    const std::string output = folder.PathOf("base.obs");
    RunningChildProcess gpsrinex(
        {"/usr/bin/gpsrinex", "-n", std::to_string(kSamples), "-i", "1", "-f", output, endpoint});
    ASSERT_TRUE(gpsrinex.Started()) << gpsrinex.Error();
    ASSERT_EQ(gpsrinex.Wait(int(kGenerousDeadline.count())), 0);
    const std::string rinex = ReadFileBytes(output);
    const auto count = [&](const std::string& text) {
        size_t found = 0;
        for (size_t at = rinex.find(text); at != std::string::npos; at = rinex.find(text, at + 1)) ++found;
        return found;
    };
    EXPECT_EQ(count("\n> "), size_t(kSamples)) << rinex;
    // Every epoch holds each satellite's L1 code and phase; the receiver sends the same each epoch.
    const ReceiverMeasurements measured = LastMeasurements(receiver);
    std::set<std::string> satellites;
    for (const SignalMeasurement& signal : measured.bySignal) {
        const auto numbers = GpsdNumbersOf(signal.system, signal.prn);
        const char* systems = "GS????R";  // by gpsd's gnssid
        if (!numbers || numbers->gnssid > 6 || systems[numbers->gnssid] == '?') continue;
        char satellite[8];
        std::snprintf(satellite, sizeof satellite, "%c%02d", systems[numbers->gnssid], numbers->svid);
        satellites.insert(satellite);
        if (signal.SignalCode() != "1C" || !signal.pseudorangeM || !signal.carrierPhaseCycles) continue;
        char start[64];
        std::snprintf(start, sizeof start, "\n%s%14.3f%16.3f", satellite, *signal.pseudorangeM,
                      *signal.carrierPhaseCycles);
        EXPECT_EQ(count(start), size_t(kSamples)) << start << " in\n" << rinex;
    }
    EXPECT_EQ(satellites.size(), 6u);
    EXPECT_EQ(count("\n     6" + std::string(54, ' ') + "# OF SATELLITES"), 1u) << rinex;
    // The header's position is the receiver's, from a TPV's ECEF: within a metre of a solution it sent.
    const std::string approx = HeaderLine(SplitLf(rinex), "APPROX POSITION XYZ");
    EcefPoint header;
    ASSERT_TRUE(std::istringstream(approx.substr(0, 42)) >> header.x >> header.y >> header.z) << rinex;
    double nearestM = std::numeric_limits<double>::infinity();
    ReadSentFrames(receiver, [&](const std::string& name, const ReceiverState& state) {
        if (const auto sent = FixEcefPosition(state.fix); name == "[PVT1B]" && sent)
            nearestM = std::min(nearestM, Wgs84::DistanceM(header, *sent));
    });
    EXPECT_LT(nearestM, 1.0) << approx;
}

// gpspipe: each epoch's SKY once, with its time and every satellite the receiver tracks, beside
// the epoch's TPV.
void CheckGpspipeSky(const std::string& endpoint, PtyReceiver& receiver) {
    constexpr int kLines = 40;
    RunningChildProcess gpspipe({"/usr/bin/gpspipe", "-w", "-n", std::to_string(kLines), endpoint});
    ASSERT_TRUE(gpspipe.Started()) << gpspipe.Error();
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < size_t(kLines) && gpspipe.ReadLine(&line, int(kGenerousDeadline.count())))
        lines.push_back(line);
    EXPECT_EQ(gpspipe.Wait(kHangGuardMs), 0);
    ASSERT_EQ(lines.size(), size_t(kLines));
    size_t tracked = 0;
    ReadSentFrames(receiver, [&](const std::string& name, const ReceiverState& state) {
        if (name == "[CHNLSTATUS1B]") tracked = state.sky.satellites.size();
    });
    ASSERT_GT(tracked, 0u);
    size_t tpvs = 0, skies = 0;
    std::string lastSky;
    for (const std::string& report : lines) {
        tpvs += report.find("{\"class\":\"TPV\"") == 0 ? 1 : 0;
        if (report.find("{\"class\":\"SKY\"") != 0) continue;
        ++skies;
        EXPECT_NE(report, lastSky) << "the same SKY twice";
        EXPECT_NE(report.find("\"time\":\""), std::string::npos) << report;
        EXPECT_NE(report.find(",\"nSat\":" + std::to_string(tracked) + ","), std::string::npos) << report;
        lastSky = report;
    }
    EXPECT_GT(tpvs, 5u);
    EXPECT_LE(skies, tpvs + 1);
    EXPECT_GE(skies + 1, tpvs);
}

}  // namespace

void UseClientEpochs(PtyReceiver& receiver) {
    receiver.Protocol().AddOutput("PVT1B", SimMovingFix::kForm, SimMovingFix::PayloadSource());
    receiver.Protocol().UseEpochs(kClientsWeek, kClientsTowMs, 1000);
}

void StartClientOutputs(PtyReceiver& receiver) {
    receiver.Send(GpsAlmanacFrame(kClientsWeek, kClientsLeapSeconds));
    StreamClientOutputs(receiver);
}

void StreamClientOutputs(PtyReceiver& receiver) {
    for (const char* output : {"PVT1B", "MEAS1B", "CHNLSTATUS1B"}) {
        const std::string command = std::string("[OUTPUT]") + output + ",ONTIME," + kOutputPeriod + "\r\n";
        ASSERT_EQ(receiver.Protocol().Receive(command), "[OK]OUTPUT\r\n") << output;
    }
    receiver.Wake();
}

const std::vector<DebianGpsdClient>& DebianGpsdClients() {
    static const std::vector<DebianGpsdClient> clients = {
        {"Gpxlogger", "/usr/bin/gpxlogger", CheckGpxlogger}, {"Gpscsv", "/usr/bin/gpscsv", CheckGpscsv},
        {"Gpsrinex", "/usr/bin/gpsrinex", CheckGpsrinex},    {"PythonGpsModule", nullptr, CheckPythonGps},
        {"GpspipeSky", "/usr/bin/gpspipe", CheckGpspipeSky},
    };
    return clients;
}

std::string MissingGpsdClient(const DebianGpsdClient& client) {
    if (client.program != nullptr)
        return access(client.program, X_OK) == 0
                   ? std::string()
                   : std::string(client.program) + " is not installed (apt-get install gpsd-clients)";
    const ChildProcessResult probe = RunChildProcess({kPython, "-c", "import gps"});
    return probe.started && probe.exitStatus == 0
               ? std::string()
               : "Python's gps module is not installed (apt-get install python3-gps)";
}
