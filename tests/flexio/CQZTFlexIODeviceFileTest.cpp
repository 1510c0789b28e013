// The file device as a log writer and as a playback reader, alone and through the configurator.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/CQZTFlexIODeviceFile.h"
#include "flexio/FlexIODeviceFactory.h"
#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOMessages.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimulatedReceiverProtocol.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/MakePacket.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/InputSubscriptions.h"

namespace {

using namespace std::chrono_literals;
using SteadyTime = std::chrono::steady_clock;

// Generous: a slow or loaded machine must not fail a test, but a hang must.
constexpr int kFileTimeoutMs = 10000;
// Id given to every device these tests make; the collector and the playback checks expect each
// delivered packet and each event to carry it back as its source.
constexpr int kFileDeviceId = 7;

// One delivered packet as copied inside the data callback: its source id, its type and its bytes.
// The copy lets the packet be compared after the callback has returned.
struct Received {
    int sourceId;
    int type;
    std::string bytes;
};

// Records what the data callback delivers and the events the device reports; onPacket runs on
// the device thread after each packet.
class Collector {
  public:
    // Optional hook, called with the number of packets delivered so far. It runs after the lock is
    // released, so it may call Count or Packets without deadlocking on the non-recursive mutex.
    // PausedPlayback uses it to pause the device from inside the first delivery.
    std::function<void(size_t count)> onPacket;

    // The returned lambda captures this, so the collector must outlive any device that holds it.
    // Each event is stored with the packet count at that moment under the same lock as the
    // packets. That is what lets ExpectEndedOnceAfterTheLastPacket prove the end came after the
    // last packet and not before it.
    FlexIOEventCallback EventCallback() {
        return [this](const FlexIODeviceEvent& event) {
            {
                std::lock_guard lock(mutex_);
                events_.push_back(event);
                // An event after a packet is seen by the test after that packet.
                packetsAtEvent_.push_back(packets_.size());
            }
            // Notifies after the lock is released. This wakes WaitForEnd, whose predicate looks
            // only at events.
            changed_.notify_all();
        };
    }

    // Checks that the id the device passes is the packet's own source id. It copies exactly
    // GetLength bytes from GetData, so zero bytes inside binary payloads are kept. The callback
    // always returns 0.
    FlexIODataCallback Callback() {
        return [this](int deviceId, CQZTFlexIOPacket* packet) {
            EXPECT_EQ(deviceId, packet->GetSourceId());
            size_t count;
            {
                std::lock_guard lock(mutex_);
                packets_.push_back({packet->GetSourceId(), packet->GetType(),
                                    std::string(packet->GetData(), packet->GetLength())});
                // The count is taken inside the lock, so the hook below gets this packet's own
                // position, 1 for the first packet.
                count = packets_.size();
            }
            changed_.notify_all();
            if (onPacket) onPacket(count);
            return 0;
        };
    }
    // Copies the whole vector just to measure it; cheap enough for the few thousand packets a test
    // delivers.
    size_t Count() { return Packets().size(); }
    std::vector<Received> Packets() {
        std::lock_guard lock(mutex_);
        return packets_;
    }
    // True once the device has reported any event.
    bool WaitForEnd(int timeoutMs = kFileTimeoutMs) {
        // Packets notify too, but the predicate waits only for an event. It returns false when the
        // timeout passes with no event, which the callers turn into a test failure instead of a
        // hang.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [&] { return !events_.empty(); });
    }
    std::vector<FlexIODeviceEvent> Events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    // How many packets had been delivered when each event came.
    std::vector<size_t> PacketsAtEvents() {
        std::lock_guard lock(mutex_);
        return packetsAtEvent_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Received> packets_;
    std::vector<FlexIODeviceEvent> events_;
    std::vector<size_t> packetsAtEvent_;
};

// A private folder under the temporary folder, removed with everything in it.
class ScratchDir {
  public:
    // mkdtemp replaces the trailing XXXXXX in place and creates the folder. That is why it gets
    // the writable buffer of a non-const string. A failure throws, so no test runs against a
    // missing folder.
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaview-file-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~ScratchDir() {
        // The error_code overload keeps the destructor from throwing, even when the folder is
        // already gone or a file in it cannot be removed.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Only builds a path inside the folder; it creates nothing.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        // The temporary stream is destroyed at the end of this statement, which closes it. The
        // bytes are therefore in the file before the path is returned and a device opens it. An
        // existing file of that name is emptied first.
        std::ofstream(File(name), std::ios::binary) << bytes;
        return File(name);
    }

  private:
    std::filesystem::path path_;
};

std::string ReadFile(const std::string& path) {
    // Reads the whole file in binary. A file that cannot be opened reads as an empty string, so a
    // missing log compares equal to "".
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A path as a connection-string field: a ',' is written as '*'.
std::string Field(std::string path) {
    // Example: "/logs/a,b.dat" becomes "/logs/a*b.dat". The configure test shows the device
    // turning the '*' back into ','. Without this, a ',' in the path would split the field.
    for (char& c : path) {
        if (c == ',') c = '*';
    }
    return path;
}

// One message of a recorded stream, with the packet type playback is expected to give it.
struct Message {
    std::string bytes;
    int type;
};

// A recorded receiver stream of at least size bytes: binary frames of varied lengths and
// binary payloads, reply lines and (unless zephOnly) NMEA sentences, in the order written.
std::vector<Message> RecordedStream(size_t size, bool zephOnly = false) {
    // i % 4 picks the kind. 1 gives a reply line. 3 gives an NMEA sentence, or with zephOnly falls
    // through to a binary frame. 0 and 2 give binary frames.
    std::vector<Message> messages;
    size_t total = 0;
    // The loop stops once total reaches size, so the last message may go past it. For size 0 the
    // stream is empty.
    for (uint32_t i = 0; total < size; ++i) {
        Message message;
        if (i % 4 == 1) {
            message = {"[OK]OUTPUT " + std::to_string(i) + "\r\n", PACKET_ZEPH};
        } else if (i % 4 == 3 && !zephOnly) {
            message = {
                SimulatedReceiverProtocol::NmeaSentence("GPGGA,1200" + std::to_string(i) + ",4656.88,N"),
                PACKET_NMEA};
        } else {
            // Payload lengths run from 24 to 203 bytes. For example, i = 2 gives 24 + 74 % 180 =
            // 98. The bytes are (i*31 + j*13) & 0xFF, so zeros and bracket or dollar bytes occur
            // inside payloads.
            std::string payload(24 + (i * 37) % 180, '\0');
            for (size_t j = 0; j < payload.size(); ++j) payload[j] = char((i * 31 + j * 13) & 0xFF);
            // Odd i gives a MEAS1B frame and even i a PVT1B frame; the second header value differs
            // per message.
            message = {BuildFrame(i % 2 ? "[MEAS1B]" : "[PVT1B]", {2300, 1000 * i, 0, 3}, payload),
                       PACKET_ZEPH};
        }
        total += message.bytes.size();
        messages.push_back(message);
    }
    return messages;
}

// The messages back to back, exactly as a log file of that stream holds them.
std::string FileJoin(const std::vector<Message>& messages) {
    std::string bytes;
    for (const Message& message : messages) bytes += message.bytes;
    return bytes;
}

std::vector<std::string> BytesOf(const std::vector<Received>& packets) {
    // Keeps only the bytes, so delivered packets compare directly against Played.
    std::vector<std::string> bytes;
    for (const Received& p : packets) bytes.push_back(p.bytes);
    return bytes;
}

// What a playback delivers from messages[from] on.
std::vector<std::string> Played(const std::vector<Message>& messages, size_t from = 0) {
    // With from equal to messages.size() the result is empty.
    std::vector<std::string> bytes;
    for (size_t i = from; i < messages.size(); ++i) bytes.push_back(messages[i].bytes);
    return bytes;
}

// Without a collector no callbacks are set; the configure and write tests need none.
std::unique_ptr<CQZTFlexIODeviceFile> NewDevice(FlexIOErrorLog& errorLog, Collector* collector = nullptr) {
    auto device = std::make_unique<CQZTFlexIODeviceFile>(errorLog);
    device->SetId(kFileDeviceId);
    if (collector != nullptr) {
        device->SetDataCallback(collector->Callback());
        device->SetEventCallback(collector->EventCallback());
    }
    return device;
}

// Configured, opened for playback and released; null (test failed) when a step is refused.
std::unique_ptr<CQZTFlexIODeviceFile> FileOpenPlayback(FlexIOErrorLog& errorLog, const std::string& path,
                                                   Collector& collector, int delayMs = 0, const std::string& parser = "ZEPH") {
    // Example: path "/tmp/p,q.log" with delay 0 and parser ZEPH gives "/tmp/p*q.log,0,r,b,ZEPH,0".
    auto device = NewDevice(errorLog, &collector);
    const std::string connection = Field(path) + ",0,r,b," + parser + "," + std::to_string(delayMs);
    EXPECT_EQ(device->Configure(connection.c_str(), 0), DEVICE_CONFIGURED);
    EXPECT_EQ(device->Open(), DEVICE_OPEN);
    // The EXPECT above has already recorded the failure; returning null lets callers stop instead
    // of acting on a closed device.
    if (device->GetState() != DEVICE_OPEN) return nullptr;
    // Release follows Open in every playback here.
    EXPECT_EQ(device->Release(), FLEXIO_DONE);
    return device;
}

// The playback ended once, after every packet it delivered.
void ExpectEndedOnceAfterTheLastPacket(Collector& collector) {
    // ASSERT_EQ in a void helper only returns from the helper; the caller's test goes on.
    const std::vector<FlexIODeviceEvent> events = collector.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, DEVICE_EVENT_END_OF_PLAYBACK);
    EXPECT_EQ(events[0].deviceId, kFileDeviceId);
    // One event, taken when every packet had already been counted. A packet arriving after the
    // end, or an end before the last packet, fails here.
    EXPECT_EQ(collector.PacketsAtEvents(), std::vector<size_t>{collector.Count()});
}

// Plays the file to its end and returns what was delivered; *endState is the state at the end.
std::vector<Received> PlayToEnd(const std::string& path, int delayMs = 0, const std::string& parser = "ZEPH",
                                int* endState = nullptr) {
    FlexIOErrorLog errorLog;
    Collector collector;
    // An empty result after a refused open also makes the caller's size checks fail.
    auto device = FileOpenPlayback(errorLog, path, collector, delayMs, parser);
    if (device == nullptr) return {};
    EXPECT_TRUE(collector.WaitForEnd());
    // The state is read before Close, which the tests show turning the state to DEVICE_CLOSED. A
    // finished playback is expected to sit in DEVICE_END_OF_FILE.
    if (endState != nullptr) *endState = device->GetState();
    // Closing before the event check means no callback can still arrive while the collector is
    // read.
    device->Close();
    ExpectEndedOnceAfterTheLastPacket(collector);
    return collector.Packets();
}

// ---------------------------------------------------------------------------------------------
// Connection strings

struct FileConfigureCase {
    // The fields after state are checked only for accepted strings. Their defaults are what
    // "w,b,ZEPH,0" on a non-blocking second field gives; mode stays empty for refused cases.
    std::string connection;
    int state;
    // Checked when the string is accepted:
    std::string mode = {};
    int parserKind = PARSER_ZEPH;
    bool packets = true;
    bool raw = false;
    int delayMs = 0;
    bool blocking = false;
};

TEST(FileDeviceConfigureTest, ReadsEveryFieldOfTheConnectionString) {
    FlexIOErrorLog errorLog;
    // What the cases show. The sixth field is 0 for packets only, 1 for packets plus raw bytes, 2
    // for raw only, and 7 for packets only. For 'r' it is the delay in ms, and 65586 reads back as
    // 50. A second field of 1 makes the device blocking. Access and format letters, and the parser
    // name, are read in any case, and "Write" and "Binary" also count. QUILLSTON and Tarvosk mean
    // the byte-stream parser. An empty sixth field counts as 0, but a missing one, an empty
    // parser, an unknown letter or an empty string is refused.
    const std::vector<FileConfigureCase> cases = {
        {"/logs/run.dat,0,w,b,ZEPH,0", DEVICE_CONFIGURED, "wb"},
        {"/logs/run.dat,0,w,b,ZEPH,1", DEVICE_CONFIGURED, "wb", PARSER_ZEPH, true, true},
        {"/logs/run.dat,0,w,b,ZEPH,2", DEVICE_CONFIGURED, "wb", PARSER_ZEPH, false, true},
        {"/logs/run.dat,0,a,b,ZEPH,7", DEVICE_CONFIGURED, "ab"},
        {"/logs/run.dat,1,A,T,zeph,", DEVICE_CONFIGURED, "at", PARSER_ZEPH, true, false, 0, true},
        {"/logs/run.dat,2,Write,Binary,ZEPH,1", DEVICE_CONFIGURED, "wb", PARSER_ZEPH, true, true},
        {"/logs/run.dat,0,r,b,ZEPH,50", DEVICE_CONFIGURED, "rb", PARSER_ZEPH, true, false, 50},
        {"/logs/run.dat,0,R,B,ZEPH,0", DEVICE_CONFIGURED, "rb"},
        {"/logs/run.dat,0,r,b,ZEPH,", DEVICE_CONFIGURED, "rb"},
        {"/logs/run.dat,0,r,b,ZEPH,65586", DEVICE_CONFIGURED, "rb", PARSER_ZEPH, true, false, 50},
        {"/logs/run.dat,0,r,b,ZEPH,2", DEVICE_CONFIGURED, "rb", PARSER_ZEPH, true, false, 2},
        {"/logs/run.dat,0,r,b,QUILLSTON,0", DEVICE_CONFIGURED, "rb", PARSER_BYTESTREAM},
        {"/logs/run.dat,0,r,b,Tarvosk,0", DEVICE_CONFIGURED, "rb", PARSER_BYTESTREAM},
        {"/logs/run.dat,0,x,b,ZEPH,0", DEVICE_BAD_CONFIG},
        {"/logs/run.dat,0,,b,ZEPH,0", DEVICE_BAD_CONFIG},
        {"/logs/run.dat,0,w,z,ZEPH,0", DEVICE_BAD_CONFIG},
        {"/logs/run.dat,0,w,b,KD7730,0", DEVICE_BAD_CONFIG},
        {"/logs/run.dat,0,w,b,,0", DEVICE_BAD_CONFIG},
        {"/logs/run.dat,0,w,b,ZEPH", DEVICE_BAD_CONFIG},
        {"", DEVICE_BAD_CONFIG},
    };
    for (const FileConfigureCase& c : cases) {
        SCOPED_TRACE(c.connection);
        // A fresh device per case, so no setting carries over from the case before.
        auto device = NewDevice(errorLog);
        EXPECT_EQ(device->Configure(c.connection.c_str(), 0), c.state);
        EXPECT_EQ(device->GetState(), c.state);
        // Refused strings are checked only for the returned and kept state.
        if (c.state != DEVICE_CONFIGURED) continue;
        EXPECT_EQ(device->GetPath(), "/logs/run.dat");
        EXPECT_EQ(device->GetMode(), c.mode);
        EXPECT_EQ(device->GetParserKind(), c.parserKind);
        EXPECT_EQ(device->WritesPackets(), c.packets);
        EXPECT_EQ(device->GetRelay(), c.raw);
        EXPECT_EQ(device->GetDelayMs(), c.delayMs);
        EXPECT_EQ(device->IsBlocking(), c.blocking);
        // The configuration reads back exactly as given, not rebuilt from the parsed fields.
        EXPECT_EQ(device->GetConfiguration(), c.connection);
    }
}

TEST(FileDeviceConfigureTest, RefusedFieldKeepsItsSettingAndLaterFieldsAreStillRead) {
    FlexIOErrorLog errorLog;
    auto device = NewDevice(errorLog);
    // The path comes back with the '*' turned into ','.
    ASSERT_EQ(device->Configure("/logs/a*b.dat,0,r,b,QUILLSTON,20", 0), DEVICE_CONFIGURED);
    EXPECT_EQ(device->GetPath(), "/logs/a,b.dat");

    // The whole string is refused, yet each field is still read: the path is taken, the bad access
    // 'x' keeps the earlier 'r', and the format 't' is taken. The unknown parser keeps the
    // byte-stream parser, and 30 is read as a delay because the kept access is 'r'.
    EXPECT_EQ(device->Configure("/logs/c.dat,0,x,t,KD7730,30", 1), DEVICE_BAD_CONFIG);
    EXPECT_EQ(device->GetPath(), "/logs/c.dat");
    EXPECT_EQ(device->GetMode(), "rt") << "access kept, format taken";
    EXPECT_EQ(device->GetParserKind(), PARSER_BYTESTREAM);
    EXPECT_EQ(device->GetDelayMs(), 30) << "the option follows the kept access";

    // A refused configuration opens nothing; the playback controls have no file to act on.
    EXPECT_EQ(device->Open(), DEVICE_BAD_CONFIG);
    // 42 is a sentinel: a failed GetPosition64 must leave the output untouched.
    uint64_t position = 42;
    EXPECT_EQ(device->GetPosition64(&position), FLEXIO_FAILED);
    EXPECT_EQ(position, 42u);
    EXPECT_EQ(device->SetPosition64(0), FLEXIO_FAILED);
    EXPECT_EQ(device->Rewind(), FLEXIO_FAILED);
    // Pause, Forward and Resume still report FLEXIO_DONE without a file.
    EXPECT_EQ(device->Pause(), FLEXIO_DONE);
    EXPECT_EQ(device->Forward(), FLEXIO_DONE);
    EXPECT_EQ(device->Resume(), FLEXIO_DONE);
    // A device that was never configured answers Open with DEVICE_CLOSED, not DEVICE_BAD_CONFIG.
    EXPECT_EQ(NewDevice(errorLog)->Open(), DEVICE_CLOSED) << "never configured";
}

// ---------------------------------------------------------------------------------------------
// Log writer

struct LogOptionCase {
    // The expected results of WritePacket and of raw Write for one value of the sixth field.
    int option;
    int packetResult;
    int rawResult;
};

TEST(FileDeviceLogTest, StoresPacketsRawBytesOrBothAsTheOptionSays) {
    FlexIOErrorLog errorLog;
    const std::vector<LogOptionCase> cases = {
        {0, FLEXIO_DONE, FLEXIO_NO_RAW},
        {1, FLEXIO_DONE, FLEXIO_DONE},
        {2, FLEXIO_FAILED, FLEXIO_DONE},
    };
    // More than one packet holds: raw bytes are written whole.
    std::string raw(5000, '\0');
    // i * 7 wraps modulo 256, so every byte value appears, zeros included.
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = char(i * 7);
    ScratchDir dir;
    for (const LogOptionCase& c : cases) {
        SCOPED_TRACE(c.option);
        // Each option gets its own file, so the contents of one case cannot leak into the next.
        const std::string path = dir.File("log" + std::to_string(c.option));
        auto device = NewDevice(errorLog);
        ASSERT_EQ(device->Configure((path + ",0,w,b,ZEPH," + std::to_string(c.option)).c_str(), 0),
                  DEVICE_CONFIGURED);
        ASSERT_EQ(device->Open(), DEVICE_OPEN);

        // -1 is a sentinel. A write refused by the option must leave it as it was, while an
        // accepted one sets it to the byte count. For "[OK]A\r\n" that count is 7.
        int written = -1;
        EXPECT_EQ(device->WritePacket(MakePacket("[OK]A\r\n"), &written), c.packetResult);
        EXPECT_EQ(written, c.packetResult == FLEXIO_DONE ? 7 : -1);
        written = -1;
        EXPECT_EQ(device->Write(raw.data(), int(raw.size()), &written), c.rawResult);
        EXPECT_EQ(written, c.rawResult == FLEXIO_DONE ? int(raw.size()) : -1);
        // A null count pointer is accepted.
        EXPECT_EQ(device->WritePacket(MakePacket("[OK]B\r\n"), nullptr), c.packetResult);

        device->Close();
        EXPECT_EQ(device->GetState(), DEVICE_CLOSED);
        const bool packets = c.packetResult == FLEXIO_DONE;
        // The file keeps the order of the calls: packet A, then the raw block, then packet B, each
        // only when its write was accepted. Option 2 leaves only the raw block.
        const std::string expected = (packets ? "[OK]A\r\n" : "") + (c.rawResult == FLEXIO_DONE ? raw : "") +
                                     (packets ? "[OK]B\r\n" : "");
        EXPECT_EQ(ReadFile(path), expected);
    }
}

TEST(FileDeviceLogTest, AppendKeepsTheFileAndWriteEmptiesIt) {
    FlexIOErrorLog errorLog;
    ScratchDir dir;
    // Both cases of both letters. Each pass first rewrites existing.log to "OLD", so every pass
    // starts from the same file.
    for (const char* access : {"a", "A", "w", "W"}) {
        SCOPED_TRACE(access);
        const std::string path = dir.Write("existing.log", "OLD");
        auto device = NewDevice(errorLog);
        ASSERT_EQ(device->Configure((path + ",0," + access + ",b,ZEPH,0").c_str(), 0), DEVICE_CONFIGURED);
        ASSERT_EQ(device->Open(), DEVICE_OPEN);
        EXPECT_EQ(device->WritePacket(MakePacket("NEW"), nullptr), FLEXIO_DONE);
        device->Close();
        const bool append = access[0] == 'a' || access[0] == 'A';
        // 'a' appends after the old bytes, while 'w' empties the file when it opens.
        EXPECT_EQ(ReadFile(path), append ? "OLDNEW" : "NEW");
    }
}

TEST(FileDeviceLogTest, WritesWithoutAWritableFileAreRefusedAndLogged) {
    FlexIOErrorLog errorLog;
    ScratchDir dir;
    const std::string path = dir.Write("in.log", "[OK]\r\n");

    auto unopened = NewDevice(errorLog);
    // Configured but never opened, so there is no file behind the device.
    ASSERT_EQ(unopened->Configure((path + ",0,w,b,ZEPH,1").c_str(), 0), DEVICE_CONFIGURED);
    // The counts are read before the calls, so only the rise this test causes is checked, whatever
    // earlier tests logged.
    const int noFileBefore = errorLog.GetCount(165);
    const int rawBefore = errorLog.GetCount(162);
    int written = -1;
    // Unlike a write refused by the option, a write refused for lack of a file sets the count to
    // 0.
    EXPECT_EQ(unopened->WritePacket(MakePacket("x"), &written), FLEXIO_NO_FILE);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(unopened->Write("y", 1, &written), FLEXIO_NO_FILE);
    // Code 165 is counted once for each refused write, packet or raw. Code 162 is counted once,
    // for the raw write alone.
    EXPECT_EQ(errorLog.GetCount(165), noFileBefore + 2);
    EXPECT_EQ(errorLog.GetCount(162), rawBefore + 1);

    // A played-back file is never written to.
    Collector collector;
    // A second device plays back the same file in 'r' mode while the test tries to write through
    // it.
    auto playback = FileOpenPlayback(errorLog, path, collector);
    ASSERT_NE(playback, nullptr);
    const int notWritableBefore = errorLog.GetCount(166);
    // The refusal of a write to a playback is counted under its own code, 166.
    EXPECT_EQ(playback->WritePacket(MakePacket("x"), &written), FLEXIO_NO_FILE);
    EXPECT_EQ(errorLog.GetCount(166), notWritableBefore + 1);
    // The playback is let finish before the device goes, and then the file must still hold only
    // its own bytes.
    ASSERT_TRUE(collector.WaitForEnd());
    playback.reset();
    EXPECT_EQ(ReadFile(path), "[OK]\r\n");
}

TEST(FileDeviceLogTest, FullDiskFailsTheWriteAndIsNeverReportedWritten) {
    FlexIOErrorLog errorLog;
    // /dev/full accepts opens but fails every write for lack of space. Without it the test cannot
    // run.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    auto device = NewDevice(errorLog);
    ASSERT_EQ(device->Configure("/dev/full,0,w,b,ZEPH,0", 0), DEVICE_CONFIGURED);
    ASSERT_EQ(device->Open(), DEVICE_OPEN);
    const int before = errorLog.GetCount(251);
    // Full-capacity packets fill the stream buffer quickly.
    const CQZTFlexIOPacket packet = MakePacket(std::string(CQZTFlexIOPacket::kCapacity, 'x'));

    // The stream buffers a little; the write that has to reach the disk fails.
    int result = FLEXIO_DONE;
    int written = -1;
    // Writing stops at the first refusal; 64 packets are far more than any buffer holds.
    for (int i = 0; i < 64 && result == FLEXIO_DONE; ++i) result = device->WritePacket(packet, &written);
    EXPECT_EQ(result, FLEXIO_FAILED);
    // The failing write reports nothing written, even if part of it went into the buffer. It also
    // moves the device to DEVICE_ERROR and counts code 251.
    EXPECT_EQ(written, 0);
    EXPECT_EQ(device->GetState(), DEVICE_ERROR);
    EXPECT_GT(errorLog.GetCount(251), before);

    // Bytes still buffered when the log closes are lost too, and that is said.
    ASSERT_EQ(device->Configure("/dev/full,0,a,b,ZEPH,0", 1), DEVICE_CONFIGURED);
    ASSERT_EQ(device->Open(), DEVICE_OPEN);
    ASSERT_EQ(device->WritePacket(MakePacket("[OK]\r\n"), nullptr), FLEXIO_DONE) << "still in the buffer";
    const int beforeClose = errorLog.GetCount(251);
    // The failure surfaces at Close. The state ends as DEVICE_ERROR, not DEVICE_CLOSED, and code
    // 251 is counted exactly once.
    device->Close();
    EXPECT_EQ(device->GetState(), DEVICE_ERROR);
    EXPECT_EQ(errorLog.GetCount(251), beforeClose + 1);
}

TEST(FileDeviceLogTest, FlushHandsWhatIsBufferedToTheFileWhileItStaysOpen) {
    FlexIOErrorLog errorLog;
    ScratchDir dir;
    const std::string path = dir.File("flushed.log");
    auto device = NewDevice(errorLog);
    ASSERT_EQ(device->Configure((path + ",0,w,b,ZEPH,0").c_str(), 0), DEVICE_CONFIGURED);
    ASSERT_EQ(device->Open(), DEVICE_OPEN);
    ASSERT_EQ(device->WritePacket(MakePacket("[OK]A\r\n"), nullptr), FLEXIO_DONE);
    // Read through a second open, as another program would.
    EXPECT_EQ(ReadFile(path), "") << "a packet this small waits in the stream's buffer";
    // Flush succeeds and hands the buffered bytes to the file; the device stays open for the next
    // packet.
    EXPECT_EQ(device->Flush(), FLEXIO_DONE);
    EXPECT_EQ(ReadFile(path), "[OK]A\r\n");
    EXPECT_EQ(device->GetState(), DEVICE_OPEN);
    ASSERT_EQ(device->WritePacket(MakePacket("[OK]B\r\n"), nullptr), FLEXIO_DONE);
    device->Close();
    // Close writes the packet that was still buffered.
    EXPECT_EQ(ReadFile(path), "[OK]A\r\n[OK]B\r\n");
}

TEST(FileDeviceLogTest, FlushOntoAFullDiskFailsTheLog) {
    FlexIOErrorLog errorLog;
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    auto device = NewDevice(errorLog);
    ASSERT_EQ(device->Configure("/dev/full,0,w,b,ZEPH,0", 0), DEVICE_CONFIGURED);
    ASSERT_EQ(device->Open(), DEVICE_OPEN);
    ASSERT_EQ(device->WritePacket(MakePacket("[OK]\r\n"), nullptr), FLEXIO_DONE) << "still in the buffer";
    const int before = errorLog.GetCount(251);
    // On /dev/full the flush fails. It moves the device to DEVICE_ERROR, counts code 251 once, and
    // every later write is refused with FLEXIO_FAILED rather than FLEXIO_NO_FILE.
    EXPECT_EQ(device->Flush(), FLEXIO_FAILED);
    EXPECT_EQ(device->GetState(), DEVICE_ERROR);
    EXPECT_EQ(errorLog.GetCount(251), before + 1);
    EXPECT_EQ(device->WritePacket(MakePacket("[OK]\r\n"), nullptr), FLEXIO_FAILED);
}

TEST(FileDeviceLogTest, ReconfigureOfAnOpenLogSwitchesFilesOnlyWhenTheNewOneOpens) {
    FlexIOErrorLog errorLog;
    ScratchDir dir;
    const std::string first = dir.File("first.log");
    const std::string second = dir.File("second.log");
    auto device = NewDevice(errorLog);
    ASSERT_EQ(device->Configure((first + ",0,w,b,ZEPH,0").c_str(), 0), DEVICE_CONFIGURED);
    ASSERT_EQ(device->Open(), DEVICE_OPEN);
    ASSERT_EQ(device->WritePacket(MakePacket("one"), nullptr), FLEXIO_DONE);

    // Reconfiguring an open log, then opening, closes the first file with all its bytes written
    // before the second one is used.
    ASSERT_EQ(device->Configure((second + ",0,w,b,ZEPH,0").c_str(), 1), DEVICE_CONFIGURED);
    ASSERT_EQ(device->Open(), DEVICE_OPEN);
    EXPECT_EQ(ReadFile(first), "one") << "the old file is closed, all of it written";
    ASSERT_EQ(device->WritePacket(MakePacket("two"), nullptr), FLEXIO_DONE);

    // A new file that cannot be opened leaves nothing open: logging does not go on into nothing.
    const std::string missing = dir.File("no-such-folder/third.log");
    // Configure does not check that the folder exists; only Open finds that it cannot create the
    // file.
    ASSERT_EQ(device->Configure((missing + ",0,w,b,ZEPH,0").c_str(), 1), DEVICE_CONFIGURED);
    EXPECT_NE(device->Open(), DEVICE_OPEN);
    // The failed open leaves the device closed, not in error, with no file. The earlier log was
    // closed holding only "two", and writes are refused as having no file.
    EXPECT_EQ(device->GetState(), DEVICE_CLOSED);
    EXPECT_EQ(device->WritePacket(MakePacket("three"), nullptr), FLEXIO_NO_FILE);
    EXPECT_EQ(ReadFile(second), "two");

    // A folder is no log either, nor a playback.
    for (const char* access : {"w", "r"}) {
        // dir.File("") names the scratch folder itself; opening it for writing or for reading
        // leaves the device closed.
        ASSERT_EQ(device->Configure((dir.File("") + ",0," + access + ",b,ZEPH,0").c_str(), 1),
                  DEVICE_CONFIGURED);
        EXPECT_EQ(device->Open(), DEVICE_CLOSED) << access;
    }
}

// ---------------------------------------------------------------------------------------------
// Playback

struct PlaybackCase {
    // One playback run: a label, the stream size, whether NMEA is left out, and the pacing delay.
    const char* what;
    size_t size;
    bool zephOnly;
    int delayMs;
};

TEST(FileDevicePlaybackTest, DeliversTheFramesInOrderThenTheEndOnce) {
    const std::vector<PlaybackCase> cases = {
        {"about 5000 bytes", 5000, false, 0},
        {"paced", 5000, false, 2},
        {"one short block", 300, true, 0},
        {"many blocks", 40000, false, 0},
    };
    ScratchDir dir;
    for (const PlaybackCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Message> messages = RecordedStream(c.size, c.zephOnly);
        int state = DEVICE_CLOSED;
        const std::vector<Received> got =
            PlayToEnd(dir.Write("play.log", FileJoin(messages)), c.delayMs, "ZEPH", &state);
        // At the end the device waits in DEVICE_END_OF_FILE until it is closed.
        EXPECT_EQ(state, DEVICE_END_OF_FILE);
        // Exactly one packet per message, with the same bytes and the type RecordedStream gave it.
        ASSERT_EQ(got.size(), messages.size());
        for (size_t i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(got[i].bytes, messages[i].bytes) << i;
            EXPECT_EQ(got[i].type, messages[i].type) << i;
        }
        for (const Received& p : got) EXPECT_EQ(p.sourceId, kFileDeviceId);
    }
}

TEST(FileDevicePlaybackTest, FilesOfNoBytesOrWholeBlocksStillEnd) {
    ScratchDir dir;
    // 0 bytes, one whole block, and two whole blocks: the end must come even when no partial read
    // ends the file.
    for (size_t size : {size_t(0), size_t(2048), size_t(4096)}) {
        SCOPED_TRACE(size);
        const std::string bytes(size, 'r');  // raw bytes only
        // Plain 'r' bytes form no frame, so only their sum is checked, not how they were cut into
        // packets. PlayToEnd still checks a single end after them.
        const std::vector<std::string> got = BytesOf(PlayToEnd(dir.Write("raw.log", bytes)));
        std::string delivered;
        for (const std::string& p : got) delivered += p;
        EXPECT_EQ(delivered, bytes);
    }
}

// A log holding line noise: stray start bytes before messages and binary frames cut short right
// before whole ones. Every message still plays back as its own packet, and every byte once.
TEST(FileDevicePlaybackTest, StrayStartBytesAndFramesCutShortCostNoMessage) {
    const std::vector<Message> messages = RecordedStream(20000);
    std::string log;
    for (size_t i = 0; i < messages.size(); ++i) {
        const std::string& bytes = messages[i].bytes;
        const bool binary = bytes.rfind("[PVT1B]", 0) == 0 || bytes.rfind("[MEAS1B]", 0) == 0;
        // Noise by i % 3. 0 puts a stray "[" before the message and 1 a stray "$". 2 puts the
        // first half of the same frame before a binary message, or "[$" before any other kind.
        if (i % 3 == 0) log += "[";
        if (i % 3 == 1) log += "$";
        if (i % 3 == 2) log += binary ? bytes.substr(0, bytes.size() / 2) : "[$";
        log += bytes;
    }
    ScratchDir dir;
    const std::vector<Received> got = PlayToEnd(dir.Write("noisy.log", log));
    std::vector<std::string> framed;
    std::string delivered;
    for (const Received& p : got) {
        // Noise is expected to come out as PACKET_RAW and each message as a typed packet.
        if (p.type != PACKET_RAW) framed.push_back(p.bytes);
        delivered += p.bytes;
    }
    EXPECT_EQ(framed, Played(messages));
    // All packets joined give the log back, so no byte is lost or delivered twice.
    EXPECT_EQ(delivered, log);
}

TEST(FileDevicePlaybackTest, AFrameCutShortByTheEndLeavesAsRawBytesBeforeTheEnd) {
    const std::vector<Message> messages = RecordedStream(5000);
    const std::string whole = FileJoin(messages);
    // A 300-byte frame whose prefixes end the file at different depths. The labels name where each
    // cut falls.
    const std::string frame = BuildFrame("[PVT1B]", {2300, 77000, 0, 3}, std::string(300, '\x5A'));
    const std::string nmea = SimulatedReceiverProtocol::NmeaSentence("GPGGA,120000,4656.88,N");
    struct Cut {
        const char* what;
        std::string tail;
    };
    const std::vector<Cut> cuts = {
        {"only the bracket", frame.substr(0, 1)},
        {"inside the name", frame.substr(0, 4)},
        {"inside the body", frame.substr(0, 100)},
        {"inside the CRC", frame.substr(0, frame.size() - 4)},
        {"before the line feed", frame.substr(0, frame.size() - 1)},
        {"inside an NMEA sentence", nmea.substr(0, 12)},
        {"a reply line", "[OK]OUTP"},
    };
    ScratchDir dir;
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.what);
        // A whole stream with one cut-off piece appended at the end of the file.
        const std::vector<Received> got = PlayToEnd(dir.Write("cut.log", whole + cut.tail));
        std::vector<std::string> expected = Played(messages);
        expected.push_back(cut.tail);
        // The cut tail leaves as exactly one packet after the last message. PlayToEnd has already
        // checked that the end event came after it.
        ASSERT_EQ(BytesOf(got), expected);
        // The size assertion above makes this index safe.
        EXPECT_EQ(got[messages.size()].type, PACKET_RAW);
    }
}

TEST(FileDevicePlaybackTest, BlockFramesPlayBackWithTheBlockFramer) {
    std::vector<std::string> frames;
    std::string file;
    for (int i = 0; file.size() < 5000; ++i) {
        // Payload lengths run from 10 to 309. For example, i = 1 gives 10 + 53 = 63 bytes, each of
        // value 0x41.
        const std::string payload(10 + (i * 53) % 300, char(0x40 + i % 30));
        CQZTFlexIOPacket packet;
        // SetBlockFrame builds the frame around the payload; the stored bytes are what a log of
        // that packet holds.
        ASSERT_TRUE(packet.SetBlockFrame(uint8_t(i), payload.data(), unsigned(payload.size()), PACKET_BLOCK));
        frames.emplace_back(packet.GetData(), packet.GetLength());
        file += frames.back();
    }
    ScratchDir dir;
    // The QUILLSTON parser name selects the byte-stream parser; each built frame must come back as
    // its own packet.
    const std::vector<Received> got = PlayToEnd(dir.Write("blocks.log", file), 0, "QUILLSTON");
    ASSERT_EQ(BytesOf(got), frames);
    EXPECT_EQ(got[0].type, PACKET_BLOCK);
}

// The playback of messages, paused by the data callback as the first packet is delivered, so it
// holds before the second one.
class PausedPlayback {
  public:
    // Writes the file, then starts the playback held at its first packet.
    PausedPlayback(const ScratchDir& dir, const std::vector<Message>& messages, int delayMs = 0) {
        const std::string path = dir.Write("paused.log", FileJoin(messages));
        // Pause is called on the device thread, inside the first delivery. The lambda reads the
        // device member, which is assigned below before Open, so it is set before any packet can
        // arrive.
        collector.onPacket = [this](size_t count) {
            if (count == 1) device->Pause();
        };
        device = NewDevice(errorLog, &collector);
        EXPECT_EQ(device->Configure((path + ",0,r,b,ZEPH," + std::to_string(delayMs)).c_str(), 0),
                  DEVICE_CONFIGURED);
        EXPECT_EQ(device->Open(), DEVICE_OPEN);
        EXPECT_EQ(device->Release(), FLEXIO_DONE);
    }
    // True once the thread holds with exactly count packets delivered.
    bool HeldAfter(size_t count) {
        // Both conditions are needed. A late pause that let a second packet through fails the
        // count, and a count reached before the thread holds fails IsHoldingStep.
        return WaitUntil([&] { return collector.Count() == count && device->IsHoldingStep(); });
    }

    // Members are destroyed in reverse order, so the device goes first, before the collector its
    // callbacks point into and the error log it was given.
    FlexIOErrorLog errorLog;
    Collector collector;
    std::unique_ptr<CQZTFlexIODeviceFile> device;
};

TEST(FileDevicePlaybackTest, PauseHoldsEachForwardReleasesOneResumeRunsOn) {
    ScratchDir dir;
    // 1500 bytes with no NMEA fit in one block, and the stream has at least eight messages to step
    // through.
    const std::vector<Message> messages = RecordedStream(1500, true);  // one block
    ASSERT_GE(messages.size(), 8u);
    PausedPlayback playback(dir, messages, 1);
    ASSERT_TRUE(playback.HeldAfter(1));
    EXPECT_TRUE(playback.device->IsPaused());

    for (size_t count = 2; count <= 4; ++count) {
        // Each Forward while paused must deliver exactly one more message and hold again.
        ASSERT_EQ(playback.device->Forward(), FLEXIO_DONE);
        ASSERT_TRUE(playback.HeldAfter(count)) << "one message per Forward";
    }
    ASSERT_EQ(playback.device->Resume(), FLEXIO_DONE);
    // Resume clears the pause and the rest plays to the end. Across the holds no message is
    // skipped or delivered twice.
    EXPECT_FALSE(playback.device->IsPaused());
    ASSERT_TRUE(playback.collector.WaitForEnd());
    EXPECT_EQ(BytesOf(playback.collector.Packets()), Played(messages));
}

TEST(FileDevicePlaybackTest, PausedAtTheLastMessageTheEndWaitsForItsOwnStep) {
    ScratchDir dir;
    // A 400-byte stream is short enough to step through every message.
    const std::vector<Message> messages = RecordedStream(400, true);
    PausedPlayback playback(dir, messages);
    ASSERT_TRUE(playback.HeldAfter(1));
    for (size_t count = 2; count <= messages.size(); ++count) {
        ASSERT_EQ(playback.device->Forward(), FLEXIO_DONE);
        ASSERT_TRUE(playback.HeldAfter(count));
    }
    // Gives an early end event time to show up before the check.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(playback.collector.Events().empty()) << "the end came without its step";
    // The end needs a Forward of its own after the last message.
    ASSERT_EQ(playback.device->Forward(), FLEXIO_DONE);
    ASSERT_TRUE(playback.collector.WaitForEnd());
    EXPECT_EQ(playback.collector.Count(), messages.size());
    ExpectEndedOnceAfterTheLastPacket(playback.collector);
}

struct RewindCase {
    // A position set before Rewind, and where Rewind is expected to leave it.
    int64_t from;
    uint64_t to;
};

TEST(FileDevicePlaybackTest, RewindMovesFourKilobytesBack) {
    // Rewind subtracts 4096 and stops at 0. 10000 becomes 5904, 3000 and 4096 become 0, 4097
    // becomes 1, and 20480 becomes 16384.
    const std::vector<RewindCase> cases = {{10000, 5904}, {3000, 0}, {4096, 0}, {4097, 1}, {20480, 16384}};
    ScratchDir dir;
    const std::vector<Message> messages = RecordedStream(24000, true);
    for (const RewindCase& c : cases) {
        SCOPED_TRACE(c.from);
        // A fresh playback for each case, held at its first packet.
        PausedPlayback playback(dir, messages);
        ASSERT_TRUE(playback.HeldAfter(1));
        uint64_t position = 0;
        ASSERT_EQ(playback.device->GetPosition64(&position), FLEXIO_DONE);
        // With one message delivered, the position already stands after the first 2048-byte block.
        EXPECT_EQ(position, 2048u) << "one block read ahead";
        ASSERT_EQ(playback.device->SetPosition64(c.from), FLEXIO_DONE);
        ASSERT_EQ(playback.device->GetPosition64(&position), FLEXIO_DONE);
        // SetPosition64 reads back exactly, with no rounding to a block.
        EXPECT_EQ(position, uint64_t(c.from));
        ASSERT_EQ(playback.device->Rewind(), FLEXIO_DONE);
        ASSERT_EQ(playback.device->GetPosition64(&position), FLEXIO_DONE);
        EXPECT_EQ(position, c.to);
    }
}

// Where a reposition lands, as the index of the first message delivered after it.
struct RepositionCase {
    // A label, the move to make while held, and the index of the first message expected after it.
    const char* what;
    // The move gets the byte offset of each message in the file and returns the device's result.
    std::function<int(CQZTFlexIODeviceFile&, const std::vector<size_t>& offsets)> move;
    size_t firstMessage;
};

TEST(FileDevicePlaybackTest, RepositionedPlaybackGoesOnCleanlyFromTheNewPlace) {
    ScratchDir dir;
    const std::vector<Message> messages = RecordedStream(12000, true);
    std::vector<size_t> offsets;
    size_t offset = 0;
    // offsets[k] is where messages[k] starts in the file, so o[far] is a message boundary.
    for (const Message& p : messages) {
        offsets.push_back(offset);
        offset += p.bytes.size();
    }
    // Five messages before the end, so a move there leaves a few to play.
    const size_t far = messages.size() - 5;
    const std::vector<RepositionCase> cases = {
        // Held at the second message, with the first block read and a frame half gathered.
        {"rewind to the start", [](CQZTFlexIODeviceFile& d, auto&) { return d.Rewind(); }, 0},
        {"set position", [far](CQZTFlexIODeviceFile& d, auto& o) { return d.SetPosition64(int64_t(o[far])); },
         far},
        {"set position then rewind",
         [far](CQZTFlexIODeviceFile& d, auto& o) {
             // o[far] + 4096 minus Rewind's 4096 lands on message far again.
             const int set = d.SetPosition64(int64_t(o[far]) + 4096);
             return set == FLEXIO_DONE ? d.Rewind() : set;
         },
         far},
        {"beyond the end, with a 64-bit position",
         [](CQZTFlexIODeviceFile& d, auto&) {
             // Past both the file's end and the 32-bit range; the position still reads back whole,
             // and nothing more is delivered.
             const int result = d.SetPosition64(5'000'000'000);
             uint64_t position = 0;
             EXPECT_EQ(d.GetPosition64(&position), FLEXIO_DONE);
             EXPECT_EQ(position, 5'000'000'000u);
             return result;
         },
         messages.size()},
    };
    for (const RepositionCase& c : cases) {
        SCOPED_TRACE(c.what);
        PausedPlayback playback(dir, messages);
        ASSERT_TRUE(playback.HeldAfter(1));
        ASSERT_EQ(c.move(*playback.device, offsets), FLEXIO_DONE);
        ASSERT_EQ(playback.device->Resume(), FLEXIO_DONE);
        ASSERT_TRUE(playback.collector.WaitForEnd());

        // Message 0 was delivered before the move. After it, delivery must start cleanly at
        // firstMessage, so no half-gathered frame from before the move gets out.
        std::vector<std::string> expected = Played(messages, c.firstMessage);
        expected.insert(expected.begin(), messages[0].bytes);
        EXPECT_EQ(BytesOf(playback.collector.Packets()), expected);
    }
}

TEST(FileDevicePlaybackTest, MovingThePositionAfterTheEndReadsNothingMore) {
    FlexIOErrorLog errorLog;
    ScratchDir dir;
    const std::string path = dir.Write("end.log", FileJoin(RecordedStream(3000)));
    Collector collector;
    auto device = FileOpenPlayback(errorLog, path, collector);
    ASSERT_NE(device, nullptr);
    // Here the playback has already ended before any move is made.
    ASSERT_TRUE(collector.WaitForEnd());
    const size_t count = collector.Count();

    // Moving after the end is accepted. From 0, Rewind stays at 0.
    EXPECT_EQ(device->SetPosition64(0), FLEXIO_DONE);
    EXPECT_EQ(device->Rewind(), FLEXIO_DONE);
    std::this_thread::sleep_for(100ms);
    // Starts at 1, so reading 0 shows the position was written.
    uint64_t position = 1;
    EXPECT_EQ(device->GetPosition64(&position), FLEXIO_DONE);
    EXPECT_EQ(position, 0u);
    // Moving after the end delivers nothing more in the 100 ms, and the state stays
    // DEVICE_END_OF_FILE.
    EXPECT_EQ(collector.Count(), count);
    EXPECT_EQ(device->GetState(), DEVICE_END_OF_FILE);
    // A negative position is refused.
    EXPECT_EQ(device->SetPosition64(-1), FLEXIO_FAILED);
}

TEST(FileDevicePlaybackTest, PacingHoldsOnlyReplyAndBinaryMessages) {
    FlexIOErrorLog errorLog;
    ScratchDir dir;
    const std::string nmea = SimulatedReceiverProtocol::NmeaSentence("GPGGA,120000,4656.88,N");
    const std::string path = dir.Write("paced.log", nmea + "[OK]OUTPUT\r\n" + nmea);
    Collector collector;
    // A 60000 ms pace is far beyond what the test waits.
    auto device = FileOpenPlayback(errorLog, path, collector, 60000);
    ASSERT_NE(device, nullptr);
    // The NMEA sentence comes at once, while the reply line after it is held by the pace.
    ASSERT_TRUE(WaitUntil([&] { return collector.Count() == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(collector.Count(), 1u) << "the reply waits its pace";
    EXPECT_EQ(collector.Packets()[0].type, PACKET_NMEA);
}

TEST(FileDevicePlaybackTest, CloseEndsAPacingOrPausedPlaybackAtOnce) {
    FlexIOErrorLog errorLog;
    ScratchDir dir;
    const std::vector<Message> messages = RecordedStream(6000, true);
    // The 60 s pace is far longer than the timeout, so returning within it shows Close does not
    // wait out the pace. Afterwards the device is closed and not paused, and the playback controls
    // fail.
    auto closesAtOnce = [](CQZTFlexIODeviceFile& device) {
        const SteadyTime::time_point start = SteadyTime::now();
        device.Close();
        EXPECT_LT(SteadyTime::now() - start, std::chrono::milliseconds(kFileTimeoutMs));
        EXPECT_EQ(device.GetState(), DEVICE_CLOSED);
        EXPECT_FALSE(device.IsPaused());
        uint64_t position = 0;
        EXPECT_EQ(device.GetPosition64(&position), FLEXIO_FAILED);
        EXPECT_EQ(device.Rewind(), FLEXIO_FAILED);
    };
    {
        SCOPED_TRACE("pacing a minute before the first message");
        const std::string path = dir.Write("paced.log", FileJoin(messages));
        Collector collector;
        auto device = FileOpenPlayback(errorLog, path, collector, 60000);
        ASSERT_NE(device, nullptr);
        uint64_t position = 0;
        ASSERT_TRUE(
            WaitUntil([&] { return device->GetPosition64(&position) == FLEXIO_DONE && position > 0; }));
        closesAtOnce(*device);
        // Closed while pacing, so no message was delivered.
        EXPECT_EQ(collector.Count(), 0u);
    }
    {
        SCOPED_TRACE("paused");
        PausedPlayback playback(dir, messages);
        ASSERT_TRUE(playback.HeldAfter(1));
        closesAtOnce(*playback.device);
        EXPECT_EQ(playback.collector.Count(), 1u);
    }
    {
        SCOPED_TRACE("destroyed while paused, without a Close first");
        PausedPlayback playback(dir, messages);
        ASSERT_TRUE(playback.HeldAfter(1));
        const SteadyTime::time_point start = SteadyTime::now();
        // Destroying the device while it is paused must also return promptly, with no Close first.
        playback.device.reset();
        EXPECT_LT(SteadyTime::now() - start, std::chrono::milliseconds(kFileTimeoutMs));
    }
}

// ---------------------------------------------------------------------------------------------
// Through the configurator

constexpr int kChannel = CQZTFlexIOConfigurator::kReceiverChannel;

TEST(FileDeviceRoundTripTest, ReceiverStreamLoggedThenPlayedBackAsTheSamePackets) {
    // Logs a live stream from a simulated receiver through the configurator, then plays the log
    // back and compares the packets one by one.
    FlexIOErrorLog errorLog;
    ScopedQueueRouter router;
    PtyReceiver receiver;
    ScratchDir dir;
    // The ',' in the name goes through Field wherever the path enters a connection string.
    const std::string path = dir.File("receiver,run.log");
    // The factory must make the file device for FLEXIO_DEVICE_FILE; the device made here only
    // serves this check.
    ASSERT_NE(dynamic_cast<CQZTFlexIODeviceFile*>(CreateFlexIODevice(FLEXIO_DEVICE_FILE, errorLog).get()), nullptr);
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);

    RecordingWindow live{router};
    ASSERT_TRUE(
        configurator.Channel(kChannel).OpenSerialInput(receiver.SlavePath() + ",57600,N,ZEPH,0,0", true));
    // Option 0 logs packets only.
    ASSERT_TRUE(configurator.Channel(kChannel).OpenLogFile(Field(path) + ",0,w,b,ZEPH,0"));
    ASSERT_TRUE(SubscribeToSerialInput(configurator, "ALL", live.Handle(), kChannel));
    receiver.SendBurst("PVT1B", 6);
    receiver.Send(SimulatedReceiverProtocol::NmeaSentence("GPGGA,120000,4656.88,N"));
    receiver.SendBurst("CHNLSTATUS1B", 3);
    receiver.Send("[OK]OUTPUT\r\n");
    ASSERT_TRUE(receiver.WaitUntilSent(kFileTimeoutMs));
    const std::string sent = receiver.SentBytes();
    std::string received;
    // Draining stops once the window holds as many bytes as were sent, and then the bytes must
    // match exactly.
    ASSERT_TRUE(router.DrainUntil(
        [&] {
            received.clear();
            for (const auto& p : live.packets) received += p.bytes;
            return received.size() >= sent.size();
        },
        kFileTimeoutMs));
    ASSERT_EQ(received, sent);
    // 6 + 1 + 3 + 1 = 11 messages were sent; at least that many packets are expected.
    ASSERT_GE(live.packets.size(), 11u);
    // The log takes no raw bytes: a sent command stays out of it.
    EXPECT_TRUE(configurator.Channel(kChannel).WriteTextToLogFile("[PING]\r\n"));
    ASSERT_TRUE(configurator.Channel(kChannel).CloseLogFile());
    ASSERT_TRUE(configurator.Channel(kChannel).CloseSerialInput());
    // The log must hold exactly the bytes that were sent.
    EXPECT_EQ(ReadFile(path), sent);

    // The playback starts once the windows have been told it opened, so subscribing then is in time.
    RecordingWindow replay{router};
    // The replay window is registered for events before the playback opens.
    ASSERT_TRUE(configurator.Events().RegisterEventWindow(replay.Handle()));
    ASSERT_TRUE(configurator.Playback().OpenPlaybackFile(Field(path) + ",0,r,b,ZEPH,0"));
    ASSERT_TRUE(SubscribeToPlaybackFile(configurator, "ALL", replay.Handle()));
    const int playbackId = configurator.Playback().GetPlaybackFileId();
    // The end is seen as a FLEXIO_PLAYBACK_ENDED connection event.
    auto ended = [&] {
        for (const RecordingWindow::Connection& c : replay.connections) {
            if (c.event == FLEXIO_PLAYBACK_ENDED) return true;
        }
        return false;
    };
    ASSERT_TRUE(router.DrainUntil(ended, kFileTimeoutMs));
    // The player's end-of-file packet comes alone, after the last packet of the file.
    ASSERT_EQ(replay.packets.size(), live.packets.size() + 1);
    // Four bytes: "EOF" and its terminating zero. It is raw and carries the playback's id.
    EXPECT_EQ(replay.packets.back().bytes, std::string("EOF", 4));
    EXPECT_EQ(replay.packets.back().type, PACKET_RAW);
    EXPECT_EQ(replay.packets.back().sourceId, playbackId);
    for (size_t i = 0; i < live.packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(replay.packets[i].name, live.packets[i].name);
        EXPECT_EQ(replay.packets[i].type, live.packets[i].type);
        EXPECT_EQ(replay.packets[i].bytes, live.packets[i].bytes);
        // Name, type and bytes match the live packet. The source becomes the playback's id.
        EXPECT_EQ(replay.packets[i].sourceId, playbackId);
    }
    // An ended playback may already be closed by its end; either way none is open afterwards.
    configurator.Playback().ClosePlaybackFile();
    EXPECT_FALSE(configurator.Playback().IsPlaybackFileOpen());
}

TEST(FileDeviceRoundTripTest, HeldLogStartsWithWhatCameBeforeItOpenedAndAClosedHoldKeepsNothing) {
    ScopedQueueRouter router;
    PtyReceiver receiver;
    ScratchDir dir;
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    RecordingWindow live{router};
    ASSERT_TRUE(
        configurator.Channel(kChannel).OpenSerialInput(receiver.SlavePath() + ",57600,N,ZEPH,0,0", true));
    ASSERT_TRUE(SubscribeToSerialInput(configurator, "ALL", live.Handle(), kChannel));
    // Every packet sent so far has passed the log's place in the worker.
    auto deliver = [&](const std::string& bytes) {
        const size_t before = live.packets.size();
        receiver.Send(bytes);
        ASSERT_TRUE(receiver.WaitUntilSent(kFileTimeoutMs));
        ASSERT_TRUE(router.DrainUntil([&] { return live.packets.size() > before; }, kFileTimeoutMs));
    };

    // A run that ends before its file opens: what it held goes with it.
    ASSERT_TRUE(configurator.Channel(kChannel).HoldLogFile());
    deliver("[OK]held for a run that ended\r\n");
    ASSERT_TRUE(configurator.Channel(kChannel).CloseLogFile());
    deliver("[OK]between runs\r\n");
    const std::string unheld = dir.File("unheld.log");
    ASSERT_TRUE(configurator.Channel(kChannel).OpenLogFile(unheld + ",0,w,b,ZEPH,0"));
    deliver("[OK]logged\r\n");
    ASSERT_TRUE(configurator.Channel(kChannel).CloseLogFile());
    // The first log opened holds only what came while it was open.
    EXPECT_EQ(ReadFile(unheld), "[OK]logged\r\n");

    ASSERT_TRUE(configurator.Channel(kChannel).HoldLogFile());
    // A channel with no input cannot hold.
    EXPECT_FALSE(configurator.Channel(2).HoldLogFile()) << "no input on that channel";
    deliver("[OK]held\r\n");
    const std::string path = dir.File("held.log");
    ASSERT_TRUE(configurator.Channel(kChannel).OpenLogFile(path + ",0,w,b,ZEPH,0"));
    // On open, the held packet goes to the file first, with none dropped, and once the file is
    // open HoldLogFile is refused.
    EXPECT_EQ(configurator.Channel(kChannel).GetLogHoldDropped(), 0u);
    EXPECT_FALSE(configurator.Channel(kChannel).HoldLogFile()) << "the log has its file";
    deliver("[OK]after the open\r\n");
    ASSERT_TRUE(configurator.Channel(kChannel).CloseLogFile());
    // The held packet comes before the one that came after the open.
    EXPECT_EQ(ReadFile(path), "[OK]held\r\n[OK]after the open\r\n");
    ASSERT_TRUE(configurator.Channel(kChannel).CloseSerialInput());
}

TEST(FileDeviceRoundTripTest, ReconfigureLogFileTellsWhetherTheNewFileOpened) {
    ScopedQueueRouter router;
    ScratchDir dir;
    CQZTFlexIOConfigurator configurator(router, CreateFlexIODevice);
    // Option 1 lets WriteTextToLogFile put text into the log.
    ASSERT_TRUE(configurator.Channel(kChannel).OpenLogFile(dir.File("a.log") + ",0,w,b,ZEPH,1"));
    ASSERT_TRUE(configurator.Channel(kChannel).WriteTextToLogFile("first"));

    // A reconfigure whose file cannot open returns false and leaves the channel with no file, so
    // the next text write fails.
    EXPECT_FALSE(
        configurator.Channel(kChannel).ReconfigureLogFile(dir.File("missing/b.log") + ",0,w,b,ZEPH,1"));
    EXPECT_FALSE(configurator.Channel(kChannel).WriteTextToLogFile("lost")) << "no file to write to";
    EXPECT_TRUE(configurator.Channel(kChannel).ReconfigureLogFile(dir.File("c.log") + ",0,w,b,ZEPH,1"));
    EXPECT_TRUE(configurator.Channel(kChannel).WriteTextToLogFile("second"));
    ASSERT_TRUE(configurator.Channel(kChannel).CloseLogFile());

    // a.log was closed holding only its own text, and c.log holds only what came after it opened.
    EXPECT_EQ(ReadFile(dir.File("a.log")), "first");
    EXPECT_EQ(ReadFile(dir.File("c.log")), "second");
    // A playback file that does not exist fails to open and leaves no playback open.
    EXPECT_FALSE(configurator.Playback().OpenPlaybackFile(dir.File("missing.log") + ",0,r,b,ZEPH,25"));
    EXPECT_FALSE(configurator.Playback().IsPlaybackFileOpen());
}

}  // namespace
