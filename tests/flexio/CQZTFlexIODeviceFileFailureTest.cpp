// The file device when things go wrong or end: a log on a full disk, a playback that cannot be
// read, a playback that waits to be released, the end of a playback seen by a linked log.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "flexio/CQZTFlexIODeviceFile.h"
#include "tests/flexio/DeviceEventRecorder.h"
#include "tests/flexio/PacketCollector.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/MakePacket.h"
#include "tests/support/TempDirectory.h"

namespace {

using namespace std::chrono_literals;

// Generous: a slow or loaded machine must not fail a test, but a hang must.
constexpr int kFileFailureTimeoutMs = 10000;
constexpr int kFileFailureDeviceId = 31;

// Receiver frames of varied lengths, each different, so a file cut anywhere but between two of
// them shows.
std::vector<std::string> Frames(size_t totalBytes) {
    std::vector<std::string> frames;
    size_t total = 0;
    for (uint32_t i = 0; total < totalBytes; ++i) {
        std::string payload(100 + (i * 397) % 1800, '\0');
        for (size_t j = 0; j < payload.size(); ++j) payload[j] = char((i * 29 + j * 7) & 0xFF);
        frames.push_back(BuildFrame("[MEAS1B]", {2300, 1000 * i, 0, 3}, payload));
        total += frames.back().size();
    }
    return frames;
}

std::string Join(const std::vector<std::string>& parts, size_t count) {
    std::string joined;
    for (size_t i = 0; i < count; ++i) joined += parts[i];
    return joined;
}

// How many of the frames the bytes hold, whole and in order from the first; -1 when the bytes
// are anything else (a torn frame, a hole).
int WholeFramesIn(const std::string& bytes, const std::vector<std::string>& frames) {
    size_t offset = 0;
    for (size_t i = 0; i <= frames.size(); ++i) {
        if (offset == bytes.size()) return int(i);
        if (i == frames.size() || bytes.compare(offset, frames[i].size(), frames[i]) != 0) return -1;
        offset += frames[i].size();
    }
    return -1;
}

// A small file system of its own, so a test can fill it and free it again. Needs root.
class SmallFileSystem {
  public:
    explicit SmallFileSystem(size_t bytes) : path_(folder_.PathOf("fs")) {
        std::filesystem::create_directory(path_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallFileSystem() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

  private:
    TempDirectory folder_;
    std::string path_;
    bool mounted_ = false;
};

struct FullDiskCase {
    const char* what;
    size_t freeBytes;   // room left for the log
    size_t frameBytes;  // frames written to it
};

TEST(FileDeviceFullDiskTest, LogEndsAtItsLastWholePacketAndWritesNothingMore) {
    FlexIOErrorLog errorLog;
    constexpr size_t kFileSystemSize = 256 * 1024;
    const std::vector<FullDiskCase> cases = {
        // The stream's buffer fills and the write that has to reach the disk fails.
        {"while writing", 64 * 1024, 400 * 1024},
        // Everything fits in the stream's buffer; flushing it at Close fails.
        {"at close", 16 * 1024, 40 * 1024},
    };
    for (const FullDiskCase& c : cases) {
        SCOPED_TRACE(c.what);
        SmallFileSystem disk(kFileSystemSize);
        if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs needs root";
        TempDirectory scratch;
        const std::string filler = disk.PathOf("filler");
        const std::string filled = scratch.Write("filler", std::string(kFileSystemSize - c.freeBytes, 'f'));
        std::filesystem::copy_file(filled, filler);
        const std::string path = disk.PathOf("receiver.log");

        DeviceEventRecorder events;
        CQZTFlexIODeviceFile device(errorLog);
        device.SetId(kFileFailureDeviceId);
        device.SetEventCallback(events.Callback());
        ASSERT_EQ(device.Configure((path + ",0,w,b,ZEPH,1").c_str(), 0), DEVICE_CONFIGURED);
        ASSERT_EQ(device.Open(), DEVICE_OPEN);

        const std::vector<std::string> frames = Frames(c.frameBytes);
        size_t accepted = 0;
        int result = FLEXIO_DONE;
        while (accepted < frames.size() && result == FLEXIO_DONE) {
            int written = -1;
            result = device.WritePacket(MakePacket(frames[accepted]), &written);
            if (result == FLEXIO_DONE) {
                EXPECT_EQ(written, int(frames[accepted].size()));
                ++accepted;
            } else {
                EXPECT_EQ(written, 0);
            }
        }
        if (accepted < frames.size()) {
            EXPECT_EQ(result, FLEXIO_FAILED);
            EXPECT_EQ(device.GetState(), DEVICE_ERROR);
            // Space comes back: the log still takes nothing, packets and raw bytes alike.
            std::filesystem::remove(filler);
            EXPECT_EQ(device.WritePacket(MakePacket(frames[accepted]), nullptr), FLEXIO_FAILED);
            EXPECT_EQ(device.Write("[PING]\r\n", 8, nullptr), FLEXIO_FAILED);
            device.Close();
            EXPECT_EQ(device.GetState(), DEVICE_CLOSED);
        } else {
            device.Close();
            EXPECT_EQ(device.GetState(), DEVICE_ERROR);
            std::filesystem::remove(filler);
        }

        const std::vector<FlexIODeviceEvent> reported = events.Events();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].kind, DEVICE_EVENT_WRITE_FAILED);
        EXPECT_EQ(reported[0].error, ENOSPC);
        EXPECT_EQ(reported[0].deviceId, kFileFailureDeviceId);
        EXPECT_FALSE(reported[0].text.empty());

        const std::string logged = ReadFileBytes(path);
        const int whole = WholeFramesIn(logged, frames);
        ASSERT_GE(whole, 0) << "the log does not end at a whole packet (" << logged.size() << " bytes)";
        EXPECT_LE(size_t(whole), accepted);
        EXPECT_GT(logged.size(), 0u) << "what fitted is kept";
        EXPECT_LE(logged.size(), c.freeBytes);
    }
}

// A playback opened and released; what it delivers goes to collector, its events to events.
std::unique_ptr<CQZTFlexIODeviceFile> OpenPlayback(FlexIOErrorLog& errorLog, const std::string& path, PacketCollector& collector,
                                                   DeviceEventRecorder& events, bool release = true) {
    auto device = std::make_unique<CQZTFlexIODeviceFile>(errorLog);
    device->SetId(kFileFailureDeviceId);
    device->SetDataCallback(collector.Callback());
    device->SetEventCallback(events.Callback());
    EXPECT_EQ(device->Configure((path + ",0,r,b,ZEPH,0").c_str(), 0), DEVICE_CONFIGURED);
    EXPECT_EQ(device->Open(), DEVICE_OPEN);
    if (release) {
        EXPECT_EQ(device->Release(), FLEXIO_DONE);
    }
    return device;
}

TEST(FileDevicePlaybackReleaseTest, NothingIsReadBeforeRelease) {
    FlexIOErrorLog errorLog;
    TempDirectory dir;
    const std::vector<std::string> frames = Frames(6000);
    const std::string path = dir.Write("play.log", Join(frames, frames.size()));
    PacketCollector collector;
    DeviceEventRecorder events;
    auto device = OpenPlayback(errorLog, path, collector, events, false);

    std::this_thread::sleep_for(100ms);
    uint64_t position = 1;
    ASSERT_EQ(device->GetPosition64(&position), FLEXIO_DONE);
    EXPECT_EQ(position, 0u) << "read before Release";
    EXPECT_TRUE(collector.Packets().empty());
    EXPECT_TRUE(events.Events().empty());

    ASSERT_EQ(device->Release(), FLEXIO_DONE);
    ASSERT_TRUE(events.WaitForEvents(1, kFileFailureTimeoutMs));
    EXPECT_EQ(events.Kinds(), std::vector<FlexIODeviceEventKind>{DEVICE_EVENT_END_OF_PLAYBACK});
    EXPECT_EQ(collector.Packets().size(), frames.size());
    EXPECT_EQ(collector.Bytes(), Join(frames, frames.size()));
}

TEST(FileDevicePlaybackReleaseTest, AnUnreleasedPlaybackClosesAtOnceHavingDeliveredNothing) {
    FlexIOErrorLog errorLog;
    TempDirectory dir;
    const std::vector<std::string> frames = Frames(3000);
    PacketCollector collector;
    DeviceEventRecorder events;
    auto device = OpenPlayback(errorLog, dir.Write("play.log", Join(frames, frames.size())), collector, events, false);
    device->Close();
    EXPECT_EQ(device->GetState(), DEVICE_CLOSED);
    // Released after its Close, a playback has nothing left to read.
    EXPECT_EQ(device->Release(), FLEXIO_DONE);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(collector.Packets().empty());
    EXPECT_TRUE(events.Events().empty());
}

TEST(FileDevicePlaybackFailureTest, AReadErrorEndsThePlaybackWithReadFailed) {
    FlexIOErrorLog errorLog;
    // A regular file as far as the system says, whose first bytes cannot be read.
    const std::string unreadable = "/proc/self/mem";
    if (!std::filesystem::exists(unreadable)) GTEST_SKIP() << "no " << unreadable;
    PacketCollector collector;
    DeviceEventRecorder events;
    auto device = OpenPlayback(errorLog, unreadable, collector, events);
    ASSERT_TRUE(events.WaitForEvents(1, kFileFailureTimeoutMs));
    std::this_thread::sleep_for(50ms);  // nothing else may follow

    const std::vector<FlexIODeviceEvent> reported = events.Events();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].kind, DEVICE_EVENT_READ_FAILED);
    EXPECT_EQ(reported[0].error, EIO);
    EXPECT_EQ(reported[0].deviceId, kFileFailureDeviceId);
    EXPECT_EQ(device->GetState(), DEVICE_ERROR);
    EXPECT_TRUE(collector.Packets().empty());
}

TEST(FileDevicePlaybackTest, ALogLinkedToAPlaybackGetsTheFileAndNothingElse) {
    FlexIOErrorLog errorLog;
    TempDirectory dir;
    const std::vector<std::string> frames = Frames(9000);
    // The last frame is cut short: its bytes still belong in the log.
    const std::string recorded = Join(frames, frames.size()) + frames[0].substr(0, 40);
    const std::string source = dir.Write("source.log", recorded);
    const std::string copy = dir.PathOf("copy.log");

    CQZTFlexIODeviceFile log(errorLog);
    ASSERT_EQ(log.Configure((copy + ",0,w,b,ZEPH,0").c_str(), 0), DEVICE_CONFIGURED);
    ASSERT_EQ(log.Open(), DEVICE_OPEN);
    DeviceEventRecorder events;
    CQZTFlexIODeviceFile playback(errorLog);
    playback.SetId(kFileFailureDeviceId);
    // As the manager does: every packet of the input goes to the log linked to it.
    playback.SetDataCallback(
        [&log](int, CQZTFlexIOPacket* packet) { return log.WritePacket(*packet, nullptr); });
    playback.SetEventCallback(events.Callback());
    ASSERT_EQ(playback.Configure((source + ",0,r,b,ZEPH,0").c_str(), 0), DEVICE_CONFIGURED);
    ASSERT_EQ(playback.Open(), DEVICE_OPEN);
    ASSERT_EQ(playback.Release(), FLEXIO_DONE);

    ASSERT_TRUE(events.WaitForEvents(1, kFileFailureTimeoutMs));
    EXPECT_EQ(events.Kinds(), std::vector<FlexIODeviceEventKind>{DEVICE_EVENT_END_OF_PLAYBACK});
    playback.Close();
    log.Close();
    EXPECT_TRUE(ReadFileBytes(copy) == recorded) << "the log is not a byte-for-byte copy of the played file";
}

}  // namespace
