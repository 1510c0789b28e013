// The base's GPS (1019) and QZSS (1044) ephemerides read back by rtklib's convbin: its RINEX 3
// navigation record holds every term of the receiver's ephemeris within the field's step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/EphemerisMessages.h"
#include "base/Rtcm3FrameBuilder.h"
#include "message/CMultiSystemEPHEM1B.h"
#include "model/EphemerisFromFrame.h"
#include "tests/support/GpsSubframeEncoder.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/rinex/RinexTestLog.h"
#include "tests/support/rinex/RtklibChecks.h"

namespace {

// The numbers of a RINEX 3 GPS-layout record in order, from af0 on (the epoch's clock terms,
// then four a line); a blank field reads as NaN.
std::vector<double> RecordValues(const std::vector<std::string>& record) {
    std::vector<double> values;
    for (size_t line = 0; line < record.size(); ++line) {
        for (size_t at = line == 0 ? 23 : 4; at + 19 <= record[line].size(); at += 19) {
            std::string field = record[line].substr(at, 19);
            for (char& c : field)
                if (c == 'D') c = 'E';
            char* end = nullptr;
            const double value = std::strtod(field.c_str(), &end);
            values.push_back(end == field.c_str() ? std::nan("") : value);
        }
    }
    return values;
}

// Where RINEX 3 puts each subframe term among RecordValues.
const std::map<std::string, size_t> kRinexIndex = {
    {"af0", 0}, {"af1", 1},  {"af2", 2},    {"Crs", 4},       {"DeltaN", 5}, {"M0", 6},      {"Cuc", 7},
    {"e", 8},   {"Cus", 9},  {"sqrtA", 10}, {"toe", 11},      {"Cic", 12},   {"Omega0", 13}, {"Cis", 14},
    {"i0", 15}, {"Crc", 16}, {"omega", 17}, {"OmegaDot", 18}, {"IDOT", 19},  {"TGD", 25},
};

TEST(EphemerisConvbin, TheNavigationRecordHoldsTheReceiversTermsWithinTheirSteps) {
    const GpsEphemerisValues& source = kBroadcastPrn1Of20050402;
    const struct {
        uint8_t type;
        uint8_t number;
        const char* satellite;
    } kCases[] = {{CZephEPHEM1B::kTypeGps, 1, "G01"}, {CZephEPHEM1B::kTypeQzss, 193, "J01"}};
    std::string stream;
    for (const auto& c : kCases) {
        const std::string frame = GpsLayoutEphemerisFrame(c.type, c.number, source, 519576000);
        CMultiSystemEPHEM1B ephemeris;
        ASSERT_TRUE(ephemeris.Decode(frame.data(), int(frame.size())));
        ReceiverEphemerides ephemerides;
        ASSERT_TRUE(TakeEphemeris(ephemeris, ephemerides));
        const bool qzss = c.type == CZephEPHEM1B::kTypeQzss;
        const std::optional<std::string> payload = EphemerisMessages::FromGpsLayout(
            qzss ? GnssSystem::kQzss : GnssSystem::kGps, c.number,
            (qzss ? ephemerides.qzss : ephemerides.gps).at(c.number));
        ASSERT_TRUE(payload) << c.satellite;
        stream += Rtcm3FrameBuilder::Frame(*payload).value_or("");
    }
    const TempDirectory dir;
    const std::string input = dir.Write("base.rtcm3", stream);
    std::string error;
    ASSERT_TRUE(RunRtklibTool({"convbin", "-r", "rtcm3", "-tr", "2005/04/02", "02:00:00", "-o",
                               dir.PathOf("base.obs"), "-n", dir.PathOf("base.nav"), input},
                              dir.Path().string(), &error))
        << error;
    const std::vector<std::string> lines = SplitLf(ReadFileBytes(dir.Path() / "base.nav"));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.satellite);
        const std::vector<std::string> record = NavRecordOf(lines, c.satellite);
        ASSERT_EQ(record.size(), 8u);
        EXPECT_EQ(record[0].substr(15, 8), "02 00 00") << "toc";
        const std::vector<double> values = RecordValues(record);
        ASSERT_GE(values.size(), 27u);
        for (const GpsSubframeTerm& term : GpsSubframeTerms()) {
            const auto index = kRinexIndex.find(term.name);
            if (index == kRinexIndex.end()) continue;  // toc: the record's epoch
            const double expected = source.*term.value;
            EXPECT_NEAR(values[index->second], expected, term.scale / 2 + 1e-11 * std::fabs(expected))
                << term.name;
        }
        // The week: rtklib completes the ten bits against the computer's clock, then moves it by
        // the -tr time; the bit layout test holds it.
        EXPECT_EQ(values[3], source.iode);
        EXPECT_EQ(values[20], source.l2Code);
        EXPECT_EQ(values[24], source.health);
        EXPECT_EQ(values[26], source.iodc);
    }
}

// Seconds from 1980-01-06 of a RINEX 3 navigation record's epoch (its toc).
int64_t RecordEpochSeconds(const std::string& firstLine) {
    std::tm calendar{};
    if (std::sscanf(firstLine.c_str() + 4, "%d %d %d %d %d %d", &calendar.tm_year, &calendar.tm_mon,
                    &calendar.tm_mday, &calendar.tm_hour, &calendar.tm_min, &calendar.tm_sec) != 6)
        return -1;
    calendar.tm_year -= 1900;
    calendar.tm_mon -= 1;
    return int64_t(timegm(&calendar));
}

// An ephemeris for Sunday 00:00 sent on the Saturday evening before carries the week of its toe,
// which decoders take for toe and toc, not the week it was sent in: convbin places its toc 22 hours
// after that of an ephemeris of Saturday 02:00 sent at the same time. (convbin completes the ten-bit
// week against the computer's clock, so only the difference is checked.)
TEST(EphemerisConvbin, AnEphemerisForSundaySentOnSaturdayComesBackInTheWeekOfItsToe) {
    const GpsEphemerisValues saturday = kBroadcastPrn1Of20050402;  // toe and toc Saturday 02:00, week 1316
    GpsEphemerisValues sunday = saturday;
    sunday.toe = 0.0;
    sunday.toc = 0.0;
    const uint32_t saturdayEvening = (6 * 86400 + 20 * 3600) * 1000u;
    const struct {
        uint8_t type;
        uint8_t saturdayNumber, sundayNumber;
        const char *saturdayName, *sundayName;
    } kCases[] = {{CZephEPHEM1B::kTypeGps, 1, 2, "G01", "G02"},
                  {CZephEPHEM1B::kTypeQzss, 193, 194, "J01", "J02"}};
    std::string stream;
    for (const auto& c : kCases) {
        for (const auto& [number, values] :
             {std::pair{c.saturdayNumber, saturday}, std::pair{c.sundayNumber, sunday}}) {
            const std::string frame = GpsLayoutEphemerisFrame(c.type, number, values, saturdayEvening);
            CMultiSystemEPHEM1B ephemeris;
            ASSERT_TRUE(ephemeris.Decode(frame.data(), int(frame.size())));
            ReceiverEphemerides held;
            ASSERT_TRUE(TakeEphemeris(ephemeris, held)) << int(number);
            const bool qzss = c.type == CZephEPHEM1B::kTypeQzss;
            const std::optional<std::string> payload = EphemerisMessages::FromGpsLayout(
                qzss ? GnssSystem::kQzss : GnssSystem::kGps, number, (qzss ? held.qzss : held.gps).at(number));
            ASSERT_TRUE(payload) << int(number);
            stream += Rtcm3FrameBuilder::Frame(*payload).value_or("");
        }
    }
    const TempDirectory dir;
    const std::string input = dir.Write("base.rtcm3", stream);
    std::string error;
    ASSERT_TRUE(RunRtklibTool({"convbin", "-r", "rtcm3", "-tr", "2005/04/09", "20:00:00", "-o",
                               dir.PathOf("base.obs"), "-n", dir.PathOf("base.nav"), input},
                              dir.Path().string(), &error))
        << error;
    const std::vector<std::string> lines = SplitLf(ReadFileBytes(dir.Path() / "base.nav"));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.sundayName);
        const std::vector<std::string> saturdayRecord = NavRecordOf(lines, c.saturdayName);
        const std::vector<std::string> sundayRecord = NavRecordOf(lines, c.sundayName);
        ASSERT_EQ(saturdayRecord.size(), 8u);
        ASSERT_EQ(sundayRecord.size(), 8u);
        EXPECT_EQ(RecordEpochSeconds(sundayRecord[0]) - RecordEpochSeconds(saturdayRecord[0]), 22 * 3600)
            << saturdayRecord[0] << "\n"
            << sundayRecord[0];
    }
}

}  // namespace
