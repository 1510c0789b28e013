// The framed-log reader with Obsforge's name lists, next to Tessaview's last-letter rule on the
// same bytes.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "logtools/rinex/LogFrameNameLists.h"
#include "logtools/rinex/LogFrameReader.h"
#include "message/Crc.h"
#include "message/TextHelpers.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/TempFile.h"

namespace {

// Payload bytes that hold no '[', CR or LF.
std::string Frame(const char* name, size_t payloadSize = 20, uint32_t towMs = 1000) {
    return BuildFrame(name, {2250, towMs, 0, 0}, std::string(payloadSize, 'x'));
}

// A frame with a correct CRC whose length field may exceed what the frame writer allows.
std::string FrameOfLength(const char* name, uint16_t length) {
    std::string body;
    body += char(length & 0xFF);
    body += char(length >> 8);
    body.append(size_t(length) - 2, 'x');
    return name + body + "*" + FormatString("%04X", CalcCrc16(body.data(), body.size())) + "\r\n";
}

// Every frame the reader returns until the end of the log.
std::vector<std::string> ReadAll(const std::string& log, LogFrameNaming naming) {
    TempFile file(log);
    FILE* in = file.OpenForReading();
    std::vector<char> buffer(kLogFrameBufferSize);
    std::vector<std::string> frames;
    for (;;) {
        const int result = ReadLogFrame(in, buffer.data(), kLogFrameBufferSize, naming);
        if (result == 0) return frames;
        if (result > 0) frames.emplace_back(buffer.data(), size_t(result));
    }
}

TEST(ObsforgeFrameNames, ListsTellBinaryMessagesFromRepliesByTheWholeName) {
    const struct {
        const char* name;
        LogFrameNameKind kind;
    } cases[] = {
        {"[MEAS1B]", LogFrameNameKind::kBinary},
        {"[PVT2B]", LogFrameNameKind::kBinary},
        {"[RTKRADIOSTATUS1B]", LogFrameNameKind::kBinary},
        {"[ECHODGPSB]", LogFrameNameKind::kBinary},
        {"[VERSION]", LogFrameNameKind::kReply},
        {"[ENABLERTCM2.3]", LogFrameNameKind::kReply},
        {"[3RDPARTYRTKGLONASS]", LogFrameNameKind::kReply},
        {"[LAST_ONE]", LogFrameNameKind::kReply},
        {"[NAVCONFIG1B]", LogFrameNameKind::kUnknown},
        {"[PING]", LogFrameNameKind::kUnknown},
        {"[meas1b]", LogFrameNameKind::kUnknown},
        {"[MEAS1B", LogFrameNameKind::kUnknown},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyListedFrameName(c.name), c.kind) << c.name;
}

struct ReaderCase {
    const char* what;
    std::string log;
    std::vector<std::string> lastLetter;  // what Tessaview's rule returns
    std::vector<std::string> nameLists;   // what Obsforge's lists return
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.what; }

class ObsforgeFrameReader : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ObsforgeFrameReader, ReturnsTheFramesOfEachRule) {
    const ReaderCase& c = GetParam();
    EXPECT_EQ(ReadAll(c.log, LogFrameNaming::kLastLetter), c.lastLetter);
    EXPECT_EQ(ReadAll(c.log, LogFrameNaming::kNameLists), c.nameLists);
}

const std::string kPvt = Frame("[PVT1B]", 30, 1);
const std::string kMeas = Frame("[MEAS1B]", 40, 2);
// A frame of an unlisted binary name carrying a whole "[MEAS1B]" frame as its payload.
const std::string kNavConfig = BuildFrame("[NAVCONFIG1B]", {2250, 3, 0, 0}, kMeas);

INSTANTIATE_TEST_SUITE_P(
    Logs, ObsforgeFrameReader,
    ::testing::Values(
        ReaderCase{"listed binary frames between stray bytes",
                   "ab" + kPvt + "cd" + kMeas,
                   {kPvt, kMeas},
                   {kPvt, kMeas}},
        // Dropped behind its length bytes, so the frame inside its body is found.
        ReaderCase{"unlisted binary name", kNavConfig + kPvt, {kNavConfig, kPvt}, {kMeas, kPvt}},
        ReaderCase{"name with '-'", Frame("[MEAS-1B]") + kPvt, {Frame("[MEAS-1B]"), kPvt}, {kPvt}},
        ReaderCase{"name with '*'", Frame("[MEAS*1B]") + kPvt, {Frame("[MEAS*1B]"), kPvt}, {kPvt}},
        ReaderCase{"listed reply", "[VERSION],1.80,2.10\r\n" + kPvt, {kPvt}, {kPvt}},
        // An unlisted reply is dropped behind two bytes; the last-letter rule skips its line.
        ReaderCase{"unlisted reply holding a frame", "[PING]: " + kMeas + kPvt, {kPvt}, {kMeas, kPvt}},
        // The length bytes 0x20 0x80: negative as signed (a restart), a fitting length as unsigned,
        // so the listed reply is skipped through its line end, frame and all.
        ReaderCase{"reply whose length bytes read negative",
                   std::string("[VERSION]\x20\x80 ") + kMeas + kPvt,
                   {kMeas, kPvt},
                   {kPvt}},
        ReaderCase{"body of 2048 bytes",
                   FrameOfLength("[MEAS1B]", 2048) + kPvt,
                   {FrameOfLength("[MEAS1B]", 2048), kPvt},
                   {FrameOfLength("[MEAS1B]", 2048), kPvt}},
        ReaderCase{"body over 2048 bytes",
                   FrameOfLength("[MEAS1B]", 2049) + kPvt,
                   {FrameOfLength("[MEAS1B]", 2049), kPvt},
                   {kPvt}},
        // The name limit ends the long name before the '[' of the frame behind it.
        ReaderCase{"name over 24 characters",
                   "[" + std::string(30, 'X') + kPvt,
                   {"[" + std::string(30, 'X') + kPvt},
                   {kPvt}},
        ReaderCase{"two-character name", Frame("[]") + kPvt, {Frame("[]"), kPvt}, {Frame("[]"), kPvt}}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
