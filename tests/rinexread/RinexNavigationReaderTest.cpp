// The navigation reader: values as the real files give them; the satellites they place agree
// with the pseudoranges observed at the same station, with the next record of the same satellite,
// and with the ephemerides Obsforge wrote from the receiver's frames; RINEX 3 files of every
// system; damaged files fail at their line.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "logtools/rinex/obsforge/ObsforgeRinexPolicy.h"
#include "logtools/rinex/RinexControl.h"
#include "logtools/rinex/RinexEngine.h"
#include "message/BroadcastOrbit.h"
#include "rinexread/RinexNavigationReader.h"
#include "rinexread/RinexObservationReader.h"
#include "tests/logtools/rinex/RinexTextLines.h"
#include "tests/rinexread/ObservationFiles.h"
#include "tests/support/rinex/RecordingRinexReporter.h"
#include "tests/support/rinex/RinexGoldenFiles.h"
#include "tests/support/rinex/RinexTestLog.h"

namespace {

// Metres per second; used to turn a pseudorange into travel time.
constexpr double kSpeedOfLight = 299792458.0;
// Earth's rotation rate in radians per second, the value GPS orbit computation uses.
constexpr double kEarthRotation = 7.2921151467e-5;
constexpr double kWeek = 604800.0;

// RINEXREAD_DATA_DIR comes from the build and names the folder of the committed RINEX files.
std::string NavDataPath(const std::string& name) { return std::string(RINEXREAD_DATA_DIR) + "/" + name; }

RinexNavigationData ReadNav(const std::string& path) {
    RinexNavigationData data;
    std::string error;
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot return from a function that returns
    // a value; a failed read is recorded and whatever data holds is returned.
    EXPECT_TRUE(ReadRinexNavigation(path, data, error)) << error;
    return data;
}

// Three-argument std::hypot gives the straight-line distance in metres.
double Distance(const EcefPoint& a, const EcefPoint& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Continuous GPS seconds of a Kepler record's toe.
double ToeSeconds(const GpsEphemerisRecord& e) { return e.week * kWeek + e.toe; }

TEST(RinexNavigationReader, Rinex2GpsRecordAsTheTextGivesIt) {
    const RinexNavigationData data = ReadNav(NavDataPath("07590920.05n"));
    ASSERT_FALSE(data.kepler.empty());
    EXPECT_TRUE(data.glonass.empty());
    // " 1 05  4  2  2  0  0.0 3.966595977540D-04 1.705302565820D-12 0.000000000000D+00" and on.
    const RinexNavigationData::Kepler& first = data.kepler[0];
    EXPECT_EQ(first.system, 'G');
    EXPECT_EQ(first.prn, 1);
    const GpsEphemerisRecord& e = first.record;
    // toc is in seconds of the GPS week: day 6 plus 2 h gives 518400 + 7200 = 525600, the same as
    // toe below.
    EXPECT_EQ(e.toc, 6 * 86400.0 + 2 * 3600.0);
    EXPECT_DOUBLE_EQ(e.af0, 3.966595977540e-04);
    EXPECT_DOUBLE_EQ(e.af1, 1.705302565820e-12);
    EXPECT_EQ(e.iode, 140);
    EXPECT_DOUBLE_EQ(e.crs, -5.218750000000e+01);
    EXPECT_DOUBLE_EQ(e.m0, 2.871534990340);
    EXPECT_DOUBLE_EQ(e.e, 5.957618006510e-03);
    EXPECT_DOUBLE_EQ(e.sqrtA, 5.153636478420e+03);
    EXPECT_EQ(e.toe, 525600.0);
    EXPECT_DOUBLE_EQ(e.omega0, -2.493184817740);
    EXPECT_DOUBLE_EQ(e.i0, 9.833919144490e-01);
    EXPECT_DOUBLE_EQ(e.omegaDot, -7.889971342930e-09);
    EXPECT_DOUBLE_EQ(e.idot, -8.571785642400e-12);
    EXPECT_EQ(e.codesOnL2, 1);
    EXPECT_EQ(e.week, 1316);
    EXPECT_EQ(e.svAccuracy, 1.0);
    EXPECT_EQ(e.uraIndex, 0);
    EXPECT_EQ(e.svHealth, 0);
    EXPECT_DOUBLE_EQ(e.tgd, -3.259629011150e-09);
    EXPECT_EQ(e.iodc, 396);
    EXPECT_EQ(e.transmissionTime, 519576.0);
    EXPECT_EQ(e.fitIntervalFlag, 0);
}

TEST(RinexNavigationReader, Rinex2GlonassRecordAsTheTextGivesIt) {
    const RinexNavigationData data = ReadNav(NavDataPath("brdc0910.09g"));
    ASSERT_FALSE(data.glonass.empty());
    EXPECT_TRUE(data.kepler.empty());
    // " 2 09  4  1  0 15  0.0 0.206762924790E-04-0.272848410532E-11 0.900000000000E+03" and on;
    // the header's LEAP SECONDS is 15.
    const RinexNavigationData::Glonass& first = data.glonass[0];
    EXPECT_EQ(first.slot, 2);
    // 2009-04-01 is day 3 of GPS week 1525.
    EXPECT_EQ(first.referenceGpsSeconds, 1525 * kWeek + 3 * 86400.0 + 15 * 60 + 15);
    const GlnEphemerisRecord& e = first.record;
    EXPECT_EQ(e.tb, 3 * 3600 + 15 * 60);  // Moscow time of day
    EXPECT_DOUBLE_EQ(e.tau, -0.206762924790e-04);
    EXPECT_DOUBLE_EQ(e.gama, -0.272848410532e-11);
    // The file gives kilometres, km/s and km/s²; the reader stores metres, so each text value is
    // scaled by 1000.
    EXPECT_DOUBLE_EQ(e.px, 0.936473925781e+04 * 1000);
    EXPECT_DOUBLE_EQ(e.vx, -0.267867088318e+00 * 1000);
    EXPECT_DOUBLE_EQ(e.py, -0.159087973633e+05 * 1000);
    EXPECT_DOUBLE_EQ(e.ay, 0.186264514923e-08 * 1000);
    EXPECT_DOUBLE_EQ(e.pz, -0.176143896484e+05 * 1000);
    EXPECT_EQ(e.H, 1);
    EXPECT_EQ(e.Bn, 0);
    EXPECT_EQ(e.n, 2);
    // BroadcastOrbit's own reading of tb gives the same reference time.
    EXPECT_EQ(BroadcastOrbit::GlonassReferenceTime(e, 15), first.referenceGpsSeconds);
}

// Each GLONASS record, integrated to the reference time of the same slot's next record, lands
// where that record puts the satellite: the units, the time of each record and the state agree.
TEST(RinexNavigationReader, GlonassRecordsAgreeWithTheNextOfTheSameSlot) {
    const RinexNavigationData data = ReadNav(NavDataPath("brdc0910.09g"));
    // Pointers into data.glonass, which stays alive for the whole test; the map groups records by
    // slot and keeps the file's order within each slot.
    std::map<int, std::vector<const RinexNavigationData::Glonass*>> bySlot;
    for (const RinexNavigationData::Glonass& g : data.glonass) bySlot[g.slot].push_back(&g);
    int pairs = 0;
    for (const auto& [slot, records] : bySlot) {
        for (size_t i = 1; i < records.size(); ++i) {
            const RinexNavigationData::Glonass& before = *records[i - 1];
            const RinexNavigationData::Glonass& after = *records[i];
            const double gap = after.referenceGpsSeconds - before.referenceGpsSeconds;
            // Repeated or backward times are skipped, and only pairs at most an hour apart are
            // integrated.
            if (gap <= 0 || gap > 3600) continue;
            const std::optional<EcefPoint> integrated =
                BroadcastOrbit::GlonassPosition(before.record, before.referenceGpsSeconds, after.referenceGpsSeconds);
            ASSERT_TRUE(integrated) << "slot " << slot;
            const EcefPoint given{after.record.px, after.record.py, after.record.pz};
            const double radius = std::hypot(given.x, given.y, given.z);
            // An orbit radius near 25,500 km confirms the metre scaling; a position left in
            // kilometres would be a thousand times too small.
            EXPECT_NEAR(radius, 25.5e6, 0.2e6) << "slot " << slot;
            EXPECT_LT(Distance(*integrated, given), 100.0) << "slot " << slot << " at " << after.referenceGpsSeconds;
            ++pairs;
        }
    }
    // The file must give enough same-slot pairs for the check to mean something.
    EXPECT_GT(pairs, 50);
}

// Each GPS record agrees with the same satellite's next one half-way between their toe.
TEST(RinexNavigationReader, GpsRecordsAgreeWithTheNextOfTheSameSatellite) {
    int pairs = 0;
    for (const char* file : {"07590920.05n", "30400920.05n"}) {
        const RinexNavigationData data = ReadNav(NavDataPath(file));
        // The latest record seen for each PRN, held as pointers into data.kepler.
        std::map<int, const GpsEphemerisRecord*> last;
        for (const RinexNavigationData::Kepler& k : data.kepler) {
            const auto before = last.find(k.prn);
            // Records both in reach half-way (uploads may differ by some metres where they meet).
            if (before != last.end() && ToeSeconds(k.record) > ToeSeconds(*before->second) &&
                ToeSeconds(k.record) - ToeSeconds(*before->second) <= 4 * 3600.0) {
                // Midway between the two toe: with toe 2 h apart, each record is propagated 1 h
                // from its own toe.
                const double middle = (ToeSeconds(k.record) + ToeSeconds(*before->second)) / 2;
                const std::optional<EcefPoint> a = BroadcastOrbit::GpsPosition(*before->second, middle);
                const std::optional<EcefPoint> b = BroadcastOrbit::GpsPosition(k.record, middle);
                ASSERT_TRUE(a && b) << file << " G" << k.prn;
                EXPECT_LT(Distance(*a, *b), 30.0) << file << " G" << k.prn;
                ++pairs;
            }
            // Updated after the check, so each record is compared with the previous record of its
            // PRN even when that earlier pair was skipped.
            last[k.prn] = &k.record;
        }
    }
    EXPECT_GT(pairs, 5);
}

// The satellites the navigation file places explain the station's own pseudoranges: after the
// satellite clock, each epoch's C1 minus the range leaves the receiver clock, the same for every
// satellite within the atmosphere's few tens of metres; and every observed satellite is above the
// horizon of the header's position.
TEST(RinexNavigationReader, SatellitesExplainTheStationsPseudoranges) {
    // Station prefixes: appending "n" and "o" gives each station's navigation and observation
    // files.
    for (const char* station : {"07590920.05", "30400920.05"}) {
        const RinexNavigationData nav = ReadNav(NavDataPath(std::string(station) + "n"));
        const ObservationFileContents obs = ReadObservationFile(NavDataPath(std::string(station) + "o"));
        ASSERT_EQ(obs.error, "");
        ASSERT_TRUE(obs.header.approxPositionXyzM);
        const EcefPoint receiver{(*obs.header.approxPositionXyzM)[0], (*obs.header.approxPositionXyzM)[1],
                                 (*obs.header.approxPositionXyzM)[2]};
        int checked = 0;
        for (const RinexObservationEpoch& epoch : obs.epochs) {
            // Sentinels: when an epoch has no 1C range, highest stays below lowest and the spread
            // check at the end is skipped.
            double lowest = 1e30, highest = -1e30;
            for (const RinexObservedSignal& s : epoch.signals) {
                if (std::string(s.code) != "1C" || !s.pseudorangeM) continue;
                const GpsEphemerisRecord* best = nullptr;
                // For each observed satellite, the record whose toe is nearest the epoch is used.
                for (const RinexNavigationData::Kepler& k : nav.kepler) {
                    if (k.prn == s.prn && (best == nullptr || std::fabs(ToeSeconds(k.record) - epoch.gpsSeconds) <
                                                                  std::fabs(ToeSeconds(*best) - epoch.gpsSeconds)))
                        best = &k.record;
                }
                ASSERT_NE(best, nullptr) << station << " G" << s.prn;
                const double sinceToc = epoch.gpsSeconds - (best->week * kWeek + best->toc);
                // The satellite clock offset as a second-order polynomial in seconds since toc.
                const double satelliteClock = best->af0 + best->af1 * sinceToc + best->af2 * sinceToc * sinceToc;
                // Transmission time is the receive time minus the travel time the pseudorange
                // implies, minus the satellite clock offset.
                const double sent = epoch.gpsSeconds - *s.pseudorangeM / kSpeedOfLight - satelliteClock;
                const std::optional<EcefPoint> at = BroadcastOrbit::GpsPosition(*best, sent);
                ASSERT_TRUE(at) << station << " G" << s.prn;
                // The Earth turns while the signal travels.
                const double turn = kEarthRotation * (epoch.gpsSeconds - sent);
                // Rotating the satellite's position about z by the turn angle gives it in the
                // Earth-fixed frame of the reception time, the frame the receiver position is in.
                const EcefPoint satellite{at->x * std::cos(turn) + at->y * std::sin(turn),
                                          at->y * std::cos(turn) - at->x * std::sin(turn), at->z};
                // Adding back c times the satellite clock leaves the receiver clock plus
                // atmospheric delays; the clock is the same for every satellite in the epoch, so
                // only the delays spread the residuals.
                const double residual =
                    *s.pseudorangeM - Distance(satellite, receiver) + kSpeedOfLight * satelliteClock;
                lowest = std::min(lowest, residual);
                highest = std::max(highest, residual);
                EXPECT_GT(BroadcastOrbit::LookAnglesOf(receiver, satellite).elevationDeg, 0.0)
                    << station << " G" << s.prn;
                ++checked;
            }
            if (highest >= lowest) {
                // The spread of residuals within one epoch must stay under 60 m.
                EXPECT_LT(highest - lowest, 60.0) << station << " at " << epoch.gpsSeconds;
            }
        }
        // Guards against a station where nearly every range was skipped.
        EXPECT_GT(checked, 500) << station;
    }
}

// Obsforge's RINEX 3.05 navigation file, written from the receiver's ephemeris frames of the log
// made from the 2.10 files: each of its GPS records places its satellite where the 2.10 file's
// record of the same toe does.
TEST(RinexNavigationReader, Rinex305FileFromTheFramesAgreesWithTheOriginal) {
    const TempDirectory dir;
    // MakeJob sets up a conversion of the committed fixture log, writing its output into dir.
    RinexJobParams params = MakeJob(dir, ReadFileBytes(CommittedFixtureLogPath()), "0759.dat");
    params.program = ObsforgeRinexProgram();
    params.style.rinex305 = true;
    RecordingRinexReporter reporter;
    RinexControl control;
    ASSERT_EQ(ConvertLogToRinex(params, reporter, control), RINEX_RESULT_FILE_DONE);
    std::string navPath;
    for (const std::string& name : dir.FileNames()) {
        // The mixed navigation file is recognised by "_MN." in its name; if several match, the
        // last one wins.
        if (name.find("_MN.") != std::string::npos) navPath = dir.PathOf(name);
    }
    ASSERT_FALSE(navPath.empty());
    const RinexNavigationData written = ReadNav(navPath);
    const RinexNavigationData original = ReadNav(NavDataPath("07590920.05n"));
    ASSERT_FALSE(written.kepler.empty());
    int compared = 0;
    for (const RinexNavigationData::Kepler& w : written.kepler) {
        EXPECT_EQ(w.system, 'G');
        for (const RinexNavigationData::Kepler& o : original.kepler) {
            // Records are paired by PRN and exactly equal toe.
            if (o.prn != w.prn || ToeSeconds(o.record) != ToeSeconds(w.record)) continue;
            EXPECT_EQ(w.record.iode, o.record.iode);
            // Positions are compared an hour before toe, at toe and an hour after.
            for (double offset : {-3600.0, 0.0, 3600.0}) {
                const std::optional<EcefPoint> a = BroadcastOrbit::GpsPosition(w.record, ToeSeconds(o.record) + offset);
                const std::optional<EcefPoint> b = BroadcastOrbit::GpsPosition(o.record, ToeSeconds(o.record) + offset);
                ASSERT_TRUE(a && b);
                EXPECT_LT(Distance(*a, *b), 0.5) << "G" << w.prn;
            }
            ++compared;
        }
    }
    // Each match adds one, so this holds when every written record has exactly one original with
    // the same PRN and toe.
    EXPECT_EQ(compared, int(written.kepler.size()));
}

// " 1.234567890123D+00"-style values, four to a line after the lead.
std::string NavValues(const std::string& lead, const std::vector<double>& values) {
    std::string line = lead;
    for (double v : values) {
        char field[32];
        // Each value fills a 19-column field: 1 gives " 1.000000000000E+00".
        std::snprintf(field, sizeof field, "%19.12E", v);
        line += field;
    }
    return line;
}

// Orbit line i's value j is seed + 10 (i + 1) + j, but the week (line 5's third) is week.
std::vector<std::string> Rinex3Record(const std::string& first, int orbitLines, double seed, int week = 0) {
    // The record's first line holds three clock values, seed, 2·seed and 3·seed, which the checks
    // below read as af0, af1 and af2.
    std::vector<std::string> lines = {NavValues(first, {seed, seed * 2, seed * 3})};
    for (int i = 0; i < orbitLines; ++i) {
        std::vector<double> values;
        for (int j = 0; j < 4; ++j) values.push_back(i == 4 && j == 2 ? week : seed + 10 * (i + 1) + j);
        lines.push_back(NavValues("    ", values));
    }
    return lines;
}

TEST(RinexNavigationReader, Rinex3MixedFileOfEverySystem) {
    std::vector<std::string> lines = {
        RinexLabelledLine("     3.05           N: GNSS NAV DATA    M: MIXED", "RINEX VERSION / TYPE"),
        RinexLabelledLine("    18", "LEAP SECONDS"), RinexLabelledLine("", "END OF HEADER")};
    auto add = [&](const std::vector<std::string>& record) { lines.insert(lines.end(), record.begin(), record.end()); };
    add(Rinex3Record("G05 2020 01 01 02 00 00", 7, 1, 2086));
    add(Rinex3Record("R07 2020 01 01 00 15 00", 4, 2));  // 3.05's fourth line of status flags
    add(Rinex3Record("E11 2020 01 01 01 10 00", 7, 3, 2086));
    // The SBAS and IRNSS records are skipped: five Kepler and two GLONASS records are expected out
    // of nine.
    add(Rinex3Record("S20 2020 01 01 00 01 04", 3, 4));  // read over
    add(Rinex3Record("C08 2020 01 01 00 00 00", 7, 5, 730));
    add(Rinex3Record("I03 2020 01 01 00 00 00", 7, 6));  // read over
    add(Rinex3Record("J02 2020 01 01 01 00 00", 7, 7, 2086));
    add(Rinex3Record("R08 2020 01 01 00 45 00", 3, 8));  // without the fourth line
    // 2086 % 1024 = 38; the reader must restore the full week 2086, as weeks[4] expects.
    add(Rinex3Record("G09 2020 01 01 04 00 00", 7, 9, 2086 % 1024));  // the broadcast 10-bit week
    const TempDirectory dir;
    RinexNavigationData data;
    std::string error;
    // Writing the file gzipped makes the reader go through its gzip input as well.
    ASSERT_TRUE(ReadRinexNavigation(WriteGzipped(dir, "mixed.rnx.gz", JoinedLines(lines)), data, error)) << error;
    ASSERT_EQ(data.kepler.size(), 5u);
    ASSERT_EQ(data.glonass.size(), 2u);
    const char systems[] = {'G', 'E', 'C', 'J', 'G'};
    const int prns[] = {5, 11, 8, 2, 9};
    const double seeds[] = {1, 3, 5, 7, 9};
    const int weeks[] = {2086, 2086, 730, 2086, 2086};
    for (size_t i = 0; i < 5; ++i) {
        const RinexNavigationData::Kepler& k = data.kepler[i];
        EXPECT_EQ(k.system, systems[i]);
        EXPECT_EQ(k.prn, prns[i]);
        EXPECT_EQ(k.record.af0, seeds[i]);
        EXPECT_EQ(k.record.af2, seeds[i] * 3);
        EXPECT_EQ(k.record.iode, int(seeds[i] + 10));  // the first orbit line's first value
        EXPECT_EQ(k.record.sqrtA, seeds[i] + 23);
        EXPECT_EQ(k.record.week, weeks[i]) << k.system << k.prn;
        EXPECT_EQ(k.record.iodc, int(seeds[i] + 63));
    }
    // Times of clock in each system's own week: 2020-01-01 is day 3 of GPS week 2086 and of
    // BeiDou week 730.
    EXPECT_EQ(data.kepler[0].record.toc, 3 * 86400.0 + 2 * 3600);
    // E11's 01:10 clock time gives 3 days plus 4200 s.
    EXPECT_EQ(data.kepler[1].record.toc, 3 * 86400.0 + 3600 + 600);
    // The BeiDou record's midnight is counted from the start of its own BeiDou week 730, so toc is
    // exactly 3 days.
    EXPECT_EQ(data.kepler[2].record.toc, 3 * 86400.0);
    EXPECT_EQ(data.glonass[0].slot, 7);
    // R07's 00:15 plus the 18 leap seconds from the header, counted in GPS week 2086.
    EXPECT_EQ(data.glonass[0].referenceGpsSeconds, 2086 * kWeek + 3 * 86400.0 + 15 * 60 + 18);
    EXPECT_EQ(data.glonass[0].record.px, 12 * 1000.0);
    EXPECT_EQ(data.glonass[0].record.H, int(2 + 23));
    EXPECT_EQ(data.glonass[1].slot, 8);
}

struct NavFaultCase {
    const char* name;
    std::vector<std::string> lines;
    const char* error;
};

// gtest prints the case name instead of the whole line vector.
void PrintTo(const NavFaultCase& c, std::ostream* out) { *out << c.name; }

class NavigationFaults : public ::testing::TestWithParam<NavFaultCase> {};

TEST_P(NavigationFaults, FailAtTheLineWithTheReason) {
    const TempDirectory dir;
    RinexNavigationData data;
    std::string error;
    EXPECT_FALSE(ReadRinexNavigation(dir.Write("damaged.nav", JoinedLines(GetParam().lines)), data, error));
    // rfind(prefix, 0) == 0 holds only when the error begins with the expected text.
    EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

const std::string kNav2 = RinexLabelledLine("     2.10           N: GPS NAV DATA", "RINEX VERSION / TYPE");
const std::string kNav3 = RinexLabelledLine("     3.04           N: GNSS NAV DATA    M", "RINEX VERSION / TYPE");
const std::string kNavEnd = RinexLabelledLine("", "END OF HEADER");
// A GPS record's first line; kOrbit2 is one orbit line of four values.
const std::string kGpsFirst2 = NavValues(" 1 05  4  2  2  0  0.0", {1e-4, 0, 0});
const std::string kOrbit2 = NavValues("   ", {1, 2, 3, 4});

INSTANTIATE_TEST_SUITE_P(
    Files, NavigationFaults,
    ::testing::Values(
        NavFaultCase{"Empty", {}, "line 1: the file is empty"},
        NavFaultCase{"ObservationFile",
                     {RinexLabelledLine("     2.11           OBSERVATION DATA    G", "RINEX VERSION / TYPE"), kNavEnd},
                     "line 1: not a GPS or GLONASS navigation file"},
        NavFaultCase{"Rinex4",
                     {RinexLabelledLine("     4.00           N: GNSS NAV DATA    M", "RINEX VERSION / TYPE"), kNavEnd},
                     "line 1: a navigation file of a version not read"},
        NavFaultCase{"NoEndOfHeader", {kNav2, RinexLabelledLine("    13", "LEAP SECONDS")},
                     "line 3: the header has no END OF HEADER"},
        NavFaultCase{"RecordCutShort", {kNav2, kNavEnd, kGpsFirst2, kOrbit2, kOrbit2},
                     "line 6: the file ends inside a record"},
        NavFaultCase{"BadNumber", {kNav2, kNavEnd, kGpsFirst2, "   1.0D+00x" + kOrbit2.substr(11)},
                     "line 4: bad number in column 4"},
        NavFaultCase{"BadTime", {kNav2, kNavEnd, NavValues(" 1 05 14  2  2  0  0.0", {0, 0, 0})},
                     "line 3: bad record time"},
        NavFaultCase{"Rinex3RecordCutShort",
                     {kNav3, kNavEnd, NavValues("G05 2020 01 01 02 00 00", {0, 0, 0}), NavValues("    ", {1, 2, 3, 4}),
                      NavValues("G06 2020 01 01 02 00 00", {0, 0, 0})},
                     "line 3: a record with 2 lines of 8"}),
    [](const ::testing::TestParamInfo<NavFaultCase>& info) { return std::string(info.param.name); });

}  // namespace
