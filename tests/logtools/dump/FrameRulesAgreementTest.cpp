// The live framer, the message base's frame reader, the conversion's log reader and the log time
// scan take the same frames, but for the differences each reader keeps on purpose.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOZephStreamProc.h"
#include "logtools/dump/DumpLogScan.h"
#include "logtools/rinex/LogFrameReader.h"
#include "message/CZephMessageBase.h"
#include "message/Crc.h"
#include "tests/support/TempFile.h"

namespace {

enum class Reader { kReadFrame, kLogReader, kLogScan };

// name, the length field L, L - 2 bytes behind it, '*', the CRC digits, CR LF.
std::string HandMadeFrame(const std::string& name, unsigned lengthField) {
    std::string counted;
    counted += char(lengthField & 0xFF);
    counted += char(lengthField >> 8);
    counted += char(0xD0);  // week 2000 and a time, so the scan sees a week
    counted += char(0x07);
    while (counted.size() < lengthField) counted += char(counted.size() & 0x3F);
    counted.resize(lengthField);
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", CalcCrc16(counted.data(), counted.size()));
    return name + counted + "*" + digits + "\r\n";
}

bool FramerTakes(const std::string& frame) {
    CQZTFlexIOZephStreamProc framer(1);
    framer.Feed(frame.data(), int(frame.size()));
    CQZTFlexIOPacket packet;
    if (!framer.HasPacket()) return false;
    framer.PopPacket(packet);
    return packet.GetType() == PACKET_ZEPH && std::string(packet.GetData(), packet.GetLength()) == frame;
}

bool ReaderTakes(Reader reader, const std::string& name, const std::string& frame) {
    TempFile file(frame);
    FILE* in = file.OpenForReading();
    switch (reader) {
        case Reader::kReadFrame: {
            char out[kMaxFrameSize];
            return CZephMessageBase::ReadFrame(in, name.c_str(), out, -1) == int(frame.size());
        }
        case Reader::kLogReader: {
            std::vector<char> buffer(kLogFrameBufferSize);
            return ReadLogFrame(in, buffer.data(), int(buffer.size())) == int(frame.size());
        }
        case Reader::kLogScan: {
            DumpTimeSpan span;
            return ScanLogTimeSpan(in, name.substr(1, name.size() - 2), {}, &span) && span.count == 1;
        }
    }
    return false;
}

TEST(FrameRulesAgreement, ReadersTakeWhatTheFramerTakesButForTheirKeptDifferences) {
    struct Row {
        std::string name;
        unsigned lengthField;
        bool framer;
        // Readers that differ from the framer on purpose.
        std::set<Reader> differ;
    };
    const std::string name21 = "[ABCDEFGHIJKLMNOPQRB]";
    const std::vector<Row> rows = {
        {"[X1B]", 9, true, {}},
        {"[PVT1B]", 100, true, {}},
        {"[PVT1B]", 2034, true, {}},
        {"[X1B]", 2035, true, {}},
        // The frame reader takes length fields of 2 to 2035 only; the log reader any that fits
        // its buffer, from 3 on.
        {"[X1B]", 2036, true, {Reader::kReadFrame}},
        {"[X1B]", 2037, false, {Reader::kLogReader}},
        {"[X1B]", 8, false, {Reader::kReadFrame, Reader::kLogReader}},
        {"[X1B]", 3, false, {Reader::kReadFrame, Reader::kLogReader}},
        {"[X1B]", 2, false, {Reader::kReadFrame}},
        // Logs mark binary names with an upper-case B only.
        {"[X1b]", 50, true, {Reader::kLogReader}},
        // The frame reader looks for names of at most 20 bytes.
        {name21, 50, true, {Reader::kReadFrame}},
    };
    for (const Row& row : rows) {
        const std::string frame = HandMadeFrame(row.name, row.lengthField);
        SCOPED_TRACE(row.name + " L=" + std::to_string(row.lengthField));
        EXPECT_EQ(FramerTakes(frame), row.framer);
        for (Reader reader : {Reader::kReadFrame, Reader::kLogReader, Reader::kLogScan}) {
            EXPECT_EQ(ReaderTakes(reader, row.name, frame), row.framer != (row.differ.count(reader) > 0))
                << "reader " << int(reader);
        }
    }
}

}  // namespace
