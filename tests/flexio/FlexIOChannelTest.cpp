/*
 * Tests FlexIOChannel through a CQZTFlexIOConfigurator whose device factory makes only FakeDevice
 * objects. ConfiguratorOnFakes opens a port on every channel and then a log file on every channel,
 * and records each device by its creation index. Traces turns each device's state into a string,
 * so a test compares the strings taken before and after one call to see which devices it reached.
 * The tests check three things: out-of-range indices are refused with the expected error counts,
 * in-range calls touch only their own channel's device, and queries and log holds answer per
 * channel.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOConfigurator.h"
#include "flexio/FlexIOChannel.h"
#include "flexio/FlexIOConfiguratorErrors.h"
#include "flexio/FlexIOErrorLog.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/RecordingWindow.h"

namespace {

// Taken from the configurator, so the loops below cover each channel it has and the first index
// past its range.
constexpr int kChannels = CQZTFlexIOConfigurator::kChannels;
// The array holds five chars with its terminator, and every use passes length 4, so the terminator
// is never sent.
const char kFrame[] = "\xD3\x00\x01\x41";

// The device path differs with n, so each channel opens a port with a distinct connection string.
std::string PortConfig(int n) { return "/dev/ttyUSB" + std::to_string(n) + ",57600,N,ZEPH,0,0"; }
// Uses n the same way as PortConfig; the tests pass 9 or 7 to get a file other than any a channel
// already holds.
std::string LogConfig(int n) { return "/logs/" + std::to_string(n) + ".dat,0,w,b,ZEPH,0"; }

// A port and a log file open on every channel, each a fake device.
class ConfiguratorOnFakes {
  public:
    // The factory ignores the device type and gives each FakeDevice its position in devices at
    // creation time; ports and logs later pick these positions out.
    ConfiguratorOnFakes()
        : configurator(std::make_unique<CQZTFlexIOConfigurator>(
              router, [this](int, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
                  auto device = std::make_unique<FakeDevice>(errorLog);
                  const size_t index = devices.size();
                  // Closing records the index, not the pointer, so a closed device can be
                  // recognised without reading through its pointer again.
                  device->onClose = [this, index] { closed.push_back(index); };
                  devices.push_back(device.get());
                  return device;
              })) {
        // Registered before any open, so the events of the opens below reach this window too.
        configurator->Events().RegisterEventWindow(events.Handle());
        for (int channel = 0; channel < kChannels; ++channel) {
            EXPECT_TRUE(configurator->Channel(channel).OpenSerialInput(PortConfig(channel), true));
            // The newest device is the port just opened; since every port opens before any log,
            // ports and logs each hold one index per channel in channel order.
            ports.push_back(devices.size() - 1);
        }
        for (int channel = 0; channel < kChannels; ++channel) {
            EXPECT_TRUE(configurator->Channel(channel).OpenLogFile(LogConfig(channel)));
            logs.push_back(devices.size() - 1);
        }
    }

    // A linear scan is enough for the few devices a fixture makes.
    bool IsClosed(size_t index) const {
        for (size_t each : closed) {
            if (each == index) return true;
        }
        return false;
    }

    // What each device of the list has been given so far, or that it is closed.
    std::vector<std::string> Traces(const std::vector<size_t>& list) {
        // Equal strings before and after a call mean the device got no configuration, packet or
        // write in between, e.g. "1 configured, 0 sent, 0 written" both times, or "closed" both
        // times.
        std::vector<std::string> traces;
        for (size_t index : list) {
            if (IsClosed(index)) {
                traces.push_back("closed");
                continue;
            }
            // Only reached for devices not yet closed, so the stored pointer is read only while
            // onClose has not fired.
            FakeDevice& device = *devices[index];
            traces.push_back(std::to_string(device.configurations.size()) + " configured, " +
                             std::to_string(device.Packets().size()) + " sent, " +
                             std::to_string(device.writtenBytes.size()) + " written");
        }
        return traces;
    }

    // Sums the counters of every code in the log's table, so any new entry with a counted code
    // raises the total by one.
    int ErrorsLogged() const {
        int total = 0;
        for (int code = 0; code < kFlexIOErrorCodes; ++code) total += configurator->ErrorLog().GetCount(code);
        return total;
    }

    // Declared before configurator, so the router, window and vectors exist before the factory
    // lambda first runs, and they are destroyed after the configurator.
    ScopedQueueRouter router;
    RecordingWindow events{router};
    std::vector<FakeDevice*> devices;
    std::vector<size_t> closed;
    std::vector<size_t> ports;
    std::vector<size_t> logs;
    std::unique_ptr<CQZTFlexIOConfigurator> configurator;
};

// result is long long so one table can hold the bool, int and size results of the different
// operations.
struct InvalidChannelCase {
    const char* operation;
    std::function<long long(FlexIOChannel&)> run;
    long long result;
    int error;  // 0: nothing logged
};

// An index out of range is refused by every operation, which logs what the configurator logged
// for it, and no port is reached.
TEST(FlexIOChannel, AnUnknownChannelIsRefusedByEveryOperation) {
    // Every channel starts with an open port and log file, so a refused call cannot pass just
    // because the channel was already closed.
    ConfiguratorOnFakes io;
    auto& configurator = io.configurator;
    const std::string config = PortConfig(0);
    const std::vector<InvalidChannelCase> cases = {
        {"OpenSerialInput", [&](FlexIOChannel& c) { return c.OpenSerialInput(config, true); }, false, 0},
        {"CloseSerialInput", [](FlexIOChannel& c) { return c.CloseSerialInput(); }, false, 0},
        {"ReconfigureSerialInput", [&](FlexIOChannel& c) { return c.ReconfigureSerialInput(config); }, false,
         kErrSerialReconfigureClosed},
        {"IsSerialInputOpen", [](FlexIOChannel& c) { return c.IsSerialInputOpen(); }, false,
         kErrSerialChannel},
        {"GetSerialInputId", [](FlexIOChannel& c) { return c.GetSerialInputId(); }, -1, 0},
        {"HoldLogFile", [](FlexIOChannel& c) { return c.HoldLogFile(); }, false, kErrLogHoldRefused},
        {"OpenLogFile", [](FlexIOChannel& c) { return c.OpenLogFile(LogConfig(9)); }, false, kErrLogChannel},
        {"GetLogHoldDropped", [](FlexIOChannel& c) { return (long long)c.GetLogHoldDropped(); }, 0, 0},
        {"CloseLogFile", [](FlexIOChannel& c) { return c.CloseLogFile(); }, false, 0},
        {"ReconfigureLogFile", [](FlexIOChannel& c) { return c.ReconfigureLogFile(LogConfig(9)); }, false,
         kErrLogReconfigureClosed},
        // A channel without a log file counts text as written, and bytes not.
        {"WriteTextToLogFile", [](FlexIOChannel& c) { return c.WriteTextToLogFile("text"); }, true, 0},
        {"WriteBytesToLogFile", [](FlexIOChannel& c) { return c.WriteBytesToLogFile("bytes", 5); }, false,
         kErrWriteBytes},
        {"IsLogFileOpen", [](FlexIOChannel& c) { return c.IsLogFileOpen(); }, false, kErrLogChannelQuery},
        {"Send().Command", [](FlexIOChannel& c) { return c.Send().Command("[PING]\r\n", kNoWindow); }, false,
         0},
        {"Send().Bytes", [](FlexIOChannel& c) { return c.Send().Bytes(kFrame, 4, kNoWindow); }, false, 0},
        // With no network input to fall back on.
        {"PassThrough", [](FlexIOChannel& c) { return c.PassThrough(kFrame, 4); }, false, 0},
    };
    // Checks one index below the range, the first past it and one far past it.
    for (int channel : {-1, kChannels, 1000}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.operation) + " on channel " + std::to_string(channel));
            const auto portsBefore = io.Traces(io.ports);
            const int errorsBefore = io.ErrorsLogged();
            // Read only for cases that expect a code, since 0 means nothing is logged.
            const int countBefore = c.error == 0 ? 0 : configurator->ErrorLog().GetCount(c.error);

            EXPECT_EQ(c.run(configurator->Channel(channel)), c.result);

            // Exactly one new error in the whole log, so a refused call that logs twice or under
            // another code fails here.
            EXPECT_EQ(io.ErrorsLogged(), errorsBefore + (c.error == 0 ? 0 : 1));
            if (c.error != 0) {
                EXPECT_EQ(configurator->ErrorLog().GetCount(c.error), countBefore + 1);
            }
            // No port was configured, written to or closed by the refused call.
            EXPECT_EQ(io.Traces(io.ports), portsBefore);
        }
    }
    // The refused closes did not fall through to any real channel.
    for (int channel = 0; channel < kChannels; ++channel) {
        EXPECT_TRUE(configurator->Channel(channel).IsSerialInputOpen());
        EXPECT_TRUE(configurator->Channel(channel).IsLogFileOpen());
    }
}

// Each case returns true on success; onLog picks which device list the traces are taken from.
struct ValidChannelCase {
    const char* operation;
    std::function<bool(FlexIOChannel&)> run;
    bool onLog;  // the operation is on the channel's log file, else on its port
};

// On a channel in range each operation reaches that channel's own port or log file, no other.
TEST(FlexIOChannel, EachOperationReachesTheDeviceOfItsOwnChannel) {
    const std::vector<ValidChannelCase> cases = {
        {"OpenSerialInput, which closes the old port",
         [](FlexIOChannel& c) { return c.OpenSerialInput(PortConfig(7), true); }, false},
        {"CloseSerialInput", [](FlexIOChannel& c) { return c.CloseSerialInput(); }, false},
        {"ReconfigureSerialInput", [](FlexIOChannel& c) { return c.ReconfigureSerialInput(PortConfig(7)); },
         false},
        {"Send().Command", [](FlexIOChannel& c) { return c.Send().Command("[PING]\r\n", kNoWindow); }, false},
        {"Send().Bytes", [](FlexIOChannel& c) { return c.Send().Bytes(kFrame, 4, kNoWindow); }, false},
        {"PassThrough", [](FlexIOChannel& c) { return c.PassThrough(kFrame, 4); }, false},
        {"OpenLogFile, which closes the old file",
         [](FlexIOChannel& c) { return c.OpenLogFile(LogConfig(7)); }, true},
        {"CloseLogFile", [](FlexIOChannel& c) { return c.CloseLogFile(); }, true},
        {"ReconfigureLogFile", [](FlexIOChannel& c) { return c.ReconfigureLogFile(LogConfig(7)); }, true},
        {"WriteTextToLogFile", [](FlexIOChannel& c) { return c.WriteTextToLogFile("text"); }, true},
        {"WriteBytesToLogFile", [](FlexIOChannel& c) { return c.WriteBytesToLogFile("bytes", 5); }, true},
    };
    // A fresh configurator for every case and channel, because opens and closes change the state
    // the next case would start from.
    for (const auto& c : cases) {
        for (int channel = 0; channel < kChannels; ++channel) {
            SCOPED_TRACE(std::string(c.operation) + " on channel " + std::to_string(channel));
            ConfiguratorOnFakes fresh;
            const std::vector<size_t>& list = c.onLog ? fresh.logs : fresh.ports;
            auto expected = fresh.Traces(list);

            EXPECT_TRUE(c.run(fresh.configurator->Channel(channel)));

            const auto after = fresh.Traces(list);
            for (int other = 0; other < kChannels; ++other) {
                if (other == channel) {
                    // Its own device must change, e.g. OpenSerialInput with PortConfig(7) closes
                    // the old port, so its trace becomes "closed".
                    EXPECT_NE(after[size_t(other)], expected[size_t(other)]) << "its own device";
                } else {
                    EXPECT_EQ(after[size_t(other)], expected[size_t(other)]) << "channel " << other;
                }
            }
        }
    }
}

// The queries read the channel's own state: its port's id, and whether its port and file are open.
TEST(FlexIOChannel, QueriesAnswerForTheirOwnChannel) {
    // Each id must be valid and differ from every earlier channel's id, so a query that answers
    // for the wrong channel is caught.
    ConfiguratorOnFakes io;
    auto& configurator = io.configurator;
    auto& events = io.events;
    std::vector<int> ids;
    for (int channel = 0; channel < kChannels; ++channel) {
        ids.push_back(configurator->Channel(channel).GetSerialInputId());
        EXPECT_NE(ids.back(), -1);
        for (int earlier = 0; earlier < channel; ++earlier) EXPECT_NE(ids[size_t(earlier)], ids.back());
    }
    // One channel closed among open ones, so a query that reads another channel's state shows up.
    constexpr int kClosed = 1;
    ASSERT_TRUE(configurator->Channel(kClosed).CloseSerialInput());
    ASSERT_TRUE(configurator->Channel(kClosed).CloseLogFile());
    for (int channel = 0; channel < kChannels; ++channel) {
        SCOPED_TRACE(channel);
        const bool open = channel != kClosed;
        EXPECT_EQ(configurator->Channel(channel).IsSerialInputOpen(), open);
        EXPECT_EQ(configurator->Channel(channel).IsLogFileOpen(), open);
        EXPECT_EQ(configurator->Channel(channel).GetSerialInputId(), open ? ids[size_t(channel)] : -1);
    }
    // The events name the channel.
    io.router.Router().Drain();
    // The log was closed after the port, so after the drain the last connection event must be that
    // log's close on channel 1.
    ASSERT_FALSE(events.connections.empty());
    EXPECT_EQ(events.connections.back().channel, kClosed);
    EXPECT_EQ(events.connections.back().event, FLEXIO_LOG_CLOSED);

    // A hold on the closed channel's log waits for its port.
    EXPECT_FALSE(configurator->Channel(kClosed).HoldLogFile());
    // With the port reopened, the same hold is now accepted.
    ASSERT_TRUE(configurator->Channel(kClosed).OpenSerialInput(PortConfig(kClosed), true));
    EXPECT_TRUE(configurator->Channel(kClosed).HoldLogFile());
    ASSERT_TRUE(configurator->Channel(kClosed).OpenLogFile(LogConfig(kClosed)));
    // A hold taken before the log opened lost nothing.
    EXPECT_EQ(configurator->Channel(kClosed).GetLogHoldDropped(), 0u);
    // The newest device is the log just opened, and it is linked to the channel's current port.
    EXPECT_EQ(io.devices.back()->GetLinkedInputId(), configurator->Channel(kClosed).GetSerialInputId());
}

}  // namespace
