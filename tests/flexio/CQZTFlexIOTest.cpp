/*
 * Drives CQZTFlexIO through fake devices to check device ids, failed opens, how received packets
 * are posted to subscribed windows and written to outputs, held output, sending, playback verbs
 * and teardown. The fixture gives the manager a factory that builds a FakeDevice for the COM port
 * and file types and records each one. A test can then make an input emit packets and read what an
 * output was given. Packets reach windows as queued messages on the router, so tests drain it
 * until a condition holds, often draining again with a bound to show nothing further arrives.
 */
#include "flexio/CQZTFlexIO.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flexio/FlexIOErrorLog.h"
#include "flexio/FlexIOMessages.h"
#include "tests/support/FakeDevice.h"
#include "tests/support/FrameWriter.h"
#include "tests/support/RecordingWindow.h"

namespace {

class CQZTFlexIOTest : public ::testing::Test {
protected:
    // The factory returns nullptr for any other type. It builds each fake with the current
    // nextBehaviour, counts its closes, and keeps a raw pointer while the manager owns the device.
    // Start must succeed before any test opens a device.
    CQZTFlexIOTest()
        : manager(std::make_unique<CQZTFlexIO>(router, [this](int type, FlexIOErrorLog& errorLog) -> std::unique_ptr<CQZTFlexIODevice> {
              if (type != FLEXIO_DEVICE_COMPORT && type != FLEXIO_DEVICE_FILE) return nullptr;
              auto device = std::make_unique<FakeDevice>(errorLog, nextBehaviour);
              device->onClose = [this] { ++closes; };
              devices.push_back(device.get());
              return device;
          }, errorLog)) {
        EXPECT_TRUE(manager->Start());
    }

    // Opens a COM port input from a six-field configuration and returns the fake that open
    // produced, the newest entry in devices.
    FakeDevice* OpenInput(int* id) {
        EXPECT_TRUE(manager->OpenInputDevice(FLEXIO_DEVICE_COMPORT, "/dev/ttyUSB0,57600,N,ZEPH,0,0", id));
        return devices.back();
    }

    FlexIOErrorLog errorLog;  // outlives the manager, which logs to it
    // Declared before manager, so it is destroyed after it, and queued messages can still be
    // drained after manager.reset().
    ScopedQueueRouter router;
    // The factory reads this for the next device it builds, so set it before the open it should
    // affect.
    FakeDevice::Behaviour nextBehaviour;
    // Devices the manager made; one it refused is deleted, so only closes count it.
    std::vector<FakeDevice*> devices;
    int closes = 0;
    std::unique_ptr<CQZTFlexIO> manager;
};

// A binary frame named "[PVT1B]", shared by the tests that need a named frame.
const std::string kPvt = BuildFrame("[PVT1B]", {2200, 1000, 0, 0}, "payload");

}  // namespace

TEST_F(CQZTFlexIOTest, IdsStartAtOneAndAreNeverReused) {
    int first = 0, second = 0, third = 0;
    OpenInput(&first);
    // Inputs and outputs draw their ids from one counter that starts at 1.
    ASSERT_TRUE(manager->OpenOutputDevice(FLEXIO_DEVICE_FILE, "log", -1, &second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(manager->CloseInputDevice(first), FLEXIO_DONE);
    // Closing id 1 does not free it for reuse: the next open gets 3.
    OpenInput(&third);
    EXPECT_EQ(third, 3);
}

TEST_F(CQZTFlexIOTest, RefusedConfigurationOrOpenClosesTheDevice) {
    struct Case {
        FakeDevice::Behaviour behaviour;
        int error;
    };
    // A refused configuration is expected to log 175 and a failed open to log 257. In both cases
    // the device built for the open is closed once.
    const Case cases[] = {{{DEVICE_BAD_CONFIG, DEVICE_OPEN, 0}, 175}, {{DEVICE_CONFIGURED, DEVICE_ERROR, 0}, 257}};
    for (const Case& c : cases) {
        nextBehaviour = c.behaviour;
        const int before = errorLog.GetCount(c.error);
        const int closesBefore = closes;
        int id = 77;
        EXPECT_FALSE(manager->OpenInputDevice(FLEXIO_DEVICE_COMPORT, "x", &id));
        EXPECT_EQ(id, 77) << "a failed open leaves the id alone";
        EXPECT_EQ(closes, closesBefore + 1);
        EXPECT_EQ(errorLog.GetCount(c.error), before + 1);
    }
    const int before = errorLog.GetCount(256);
    int id = 0;
    // Type 99 makes the factory return nullptr, which logs 256, and no device is made.
    EXPECT_FALSE(manager->OpenInputDevice(99, "x", &id));
    EXPECT_EQ(errorLog.GetCount(256), before + 1);
}

// Appends its tag to a shared log for every packet, so the order across windows shows.
class TaggedWindow : public RecordingWindow {
public:
    // log_ refers to a string owned by the test, which must outlive the window.
    TaggedWindow(MessageRouter& router, char tag, std::string& log) : RecordingWindow(router), tag_(tag), log_(log) {}
    intptr_t OnWindowMessage(WindowMessage& msg) override {
        if (msg.id == WM_FLEXIO_PACKET) log_ += tag_;
        return RecordingWindow::OnWindowMessage(msg);
    }

private:
    char tag_;
    std::string& log_;
};

TEST_F(CQZTFlexIOTest, NameSubscribersComeBeforeAllAndDeviceIdsFilter) {
    int one = 0, two = 0;
    FakeDevice* first = OpenInput(&one);
    FakeDevice* second = OpenInput(&two);
    std::string log;
    TaggedWindow byAll(router, 'a', log), byName(router, 'n', log), both(router, 'b', log);
    ASSERT_EQ(manager->SubscribeWindow(one, "ALL", CALLBACK_POST_PACKET, byAll.Handle()), FLEXIO_DONE);
    ASSERT_EQ(manager->SubscribeWindow(one, "ALL", CALLBACK_POST_PACKET, both.Handle()), FLEXIO_DONE);
    ASSERT_EQ(manager->SubscribeWindow(one, "[PVT1B]", CALLBACK_POST_PACKET, byName.Handle()), FLEXIO_DONE);
    ASSERT_EQ(manager->SubscribeWindow(one, "[PVT1B]", CALLBACK_POST_PACKET, both.Handle()), FLEXIO_DONE);

    // Input two's frame is emitted first and reaches no window, since every subscription names
    // input one.
    second->Emit(kPvt, PACKET_ZEPH);
    first->Emit(kPvt, PACKET_ZEPH);
    first->Emit("[OK]PING\r\n", PACKET_ZEPH);
    // Five tags are expected: three for the frame and two for the reply line. The bounded drain
    // after it lets any extra delivery show up in the log.
    ASSERT_TRUE(router.DrainUntil([&] { return log.size() == 5; }));
    router.DrainUntil([] { return false; }, 100);

    // The frame goes to its name's subscribers, then to ALL's, each in subscription order; a
    // window already served by the name is not served again.
    EXPECT_EQ(log, "nba" "ab");
    ASSERT_EQ(byName.packets.size(), 1u) << "input 2's frame and the reply line do not reach it";
    EXPECT_EQ(byName.packets[0].sourceId, one);
    EXPECT_EQ(byName.packets[0].bytes, kPvt);
    ASSERT_EQ(both.packets.size(), 2u) << "a window on the name and on ALL gets one copy";
    EXPECT_EQ(both.packets[0].bytes, kPvt);
    EXPECT_EQ(both.packets[1].name, "[OK]");
    EXPECT_EQ(byAll.packets[1].name, "[OK]");
}

TEST_F(CQZTFlexIOTest, AWindowGetsEachPacketOnceHoweverOftenItIsSubscribed) {
    int one = 0;
    FakeDevice* input = OpenInput(&one);
    RecordingWindow window{router};
    // Every-input subscriptions are stored again each time; with the name and ALL that is four.
    ASSERT_EQ(manager->SubscribeWindow(-1, "[OK]", CALLBACK_POST_PACKET, window.Handle()), FLEXIO_DONE);
    ASSERT_EQ(manager->SubscribeWindow(-1, "[OK]", CALLBACK_POST_PACKET, window.Handle()), FLEXIO_DONE);
    ASSERT_EQ(manager->SubscribeWindow(-1, "ALL", CALLBACK_POST_PACKET, window.Handle()), FLEXIO_DONE);
    ASSERT_EQ(manager->SubscribeWindow(-1, "ALL", CALLBACK_POST_PACKET, window.Handle()), FLEXIO_DONE);
    // All four entries stay stored, yet delivery still gives the window each packet once.
    ASSERT_EQ(manager->GetSubscriptions().size(), 4u);
    input->Emit("[OK]A\r\n", PACKET_ZEPH);
    // A name with no subscription of its own reaches the window only through ALL.
    input->Emit("[??]B\r\n", PACKET_ZEPH);
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() >= 2; }));
    router.DrainUntil([] { return false; }, 100);
    ASSERT_EQ(window.packets.size(), 2u);
    EXPECT_EQ(window.packets[0].bytes, "[OK]A\r\n");
    EXPECT_EQ(window.packets[1].bytes, "[??]B\r\n");
}

TEST_F(CQZTFlexIOTest, DuplicateSubscriptionIsRefusedWithFour) {
    int one = 0;
    FakeDevice* input = OpenInput(&one);
    RecordingWindow window{router};
    EXPECT_EQ(manager->SubscribeWindow(one, "[OK]", CALLBACK_POST_PACKET, window.Handle()), FLEXIO_DONE);
    // Repeating a subscription for one named device is refused with 4, unlike the -1 case, and the
    // window still gets each packet once.
    EXPECT_EQ(manager->SubscribeWindow(one, "[OK]", CALLBACK_POST_PACKET, window.Handle()), 4);
    input->Emit("[OK]A\r\n", PACKET_ZEPH);
    input->Emit("[OK]B\r\n", PACKET_ZEPH);
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() >= 2; }));
    router.DrainUntil([] { return false; }, 100);
    EXPECT_EQ(window.packets.size(), 2u);
}

TEST_F(CQZTFlexIOTest, EveryInputSubscriptionIsStoredPerDevice) {
    int one = 0, two = 0;
    OpenInput(&one);
    OpenInput(&two);
    RecordingWindow window{router};
    // Subscribing with -1 stores one subscription per open input: two inputs give two entries, and
    // repeating it adds two more.
    EXPECT_EQ(manager->SubscribeWindow(-1, "$GPGGA", CALLBACK_POST_PACKET, window.Handle()), FLEXIO_DONE);
    EXPECT_EQ(manager->GetSubscriptions().size(), 2u);
    EXPECT_EQ(manager->SubscribeWindow(-1, "$GPGGA", CALLBACK_POST_PACKET, window.Handle()), FLEXIO_DONE);
    EXPECT_EQ(manager->GetSubscriptions().size(), 4u);
    // Unsubscribing with -1 removes only the first matching entry, input one's, which leaves
    // three.
    manager->UnsubscribeWindow(-1, "$GPGGA", window.Handle());
    const auto left = manager->GetSubscriptions();
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].deviceId, two) << "only the first subscription went";
}

TEST_F(CQZTFlexIOTest, ClosingAnInputDropsOnlyItsSubscriptions) {
    int one = 0, two = 0;
    OpenInput(&one);
    OpenInput(&two);
    RecordingWindow window{router};
    manager->SubscribeWindow(one, "ALL", CALLBACK_POST_PACKET, window.Handle());
    manager->SubscribeWindow(two, "ALL", CALLBACK_POST_PACKET, window.Handle());
    // Closing input two removes its subscription and keeps input one's.
    EXPECT_EQ(manager->CloseInputDevice(two), FLEXIO_DONE);
    const auto left = manager->GetSubscriptions();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].deviceId, one);

    // Closing an id already closed, or one never opened, answers FLEXIO_NO_SUCH_DEVICE and leaves
    // the log's count for 0 unchanged.
    const int logged = errorLog.GetCount(0);
    EXPECT_EQ(manager->CloseInputDevice(two), FLEXIO_NO_SUCH_DEVICE);
    EXPECT_EQ(manager->CloseOutputDevice(12345), FLEXIO_NO_SUCH_DEVICE);
    EXPECT_EQ(errorLog.GetCount(0), logged);
}

TEST_F(CQZTFlexIOTest, OutputsLogTheirLinkedInput) {
    int one = 0, two = 0, all = 0, onlyTwo = 0;
    FakeDevice* first = OpenInput(&one);
    FakeDevice* second = OpenInput(&two);
    // An output linked to -1 writes the packets from every input.
    ASSERT_TRUE(manager->OpenOutputDevice(FLEXIO_DEVICE_FILE, "all", -1, &all));
    FakeDevice* allLog = devices.back();
    // Linked to input two, this output writes only that input's packets.
    ASSERT_TRUE(manager->OpenOutputDevice(FLEXIO_DEVICE_FILE, "two", two, &onlyTwo));
    FakeDevice* twoLog = devices.back();
    RecordingWindow window{router};
    manager->SubscribeWindow(two, "ALL", CALLBACK_POST_PACKET, window.Handle());

    first->Emit("[OK]1\r\n", PACKET_ZEPH);
    second->Emit("[OK]2\r\n", PACKET_ZEPH);
    // Waiting for the window first shows both packets were dispatched before the logs are checked.
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() == 1; }));
    ASSERT_TRUE(router.DrainUntil([&] { return allLog->Packets().size() == 2; }));
    EXPECT_EQ(allLog->Packets(), (std::vector<std::string>{"[OK]1\r\n", "[OK]2\r\n"}));
    EXPECT_EQ(twoLog->Packets(), std::vector<std::string>{"[OK]2\r\n"});
}

TEST_F(CQZTFlexIOTest, OutputsAreFlushedSoonAfterTheyAreWrittenWithoutClosing) {
    int input = 0, log = 0;
    FakeDevice* receiver = OpenInput(&input);
    ASSERT_TRUE(manager->OpenOutputDevice(FLEXIO_DEVICE_FILE, "log", -1, &log));
    FakeDevice* output = devices.back();
    // One packet, then nothing more: it must not wait for the next ones to reach the file.
    receiver->Emit("[OK]alone\r\n", PACKET_ZEPH);
    // The flush count must reach 1 with no further packet and without closing the output.
    EXPECT_TRUE(router.DrainUntil([&] { return output->PacketsAtLastFlush() == 1; }));
    receiver->Emit("[OK]later\r\n", PACKET_ZEPH);
    EXPECT_TRUE(router.DrainUntil([&] { return output->PacketsAtLastFlush() == 2; }));
    EXPECT_FALSE(output->closed);
}

TEST_F(CQZTFlexIOTest, HeldPacketsAreWrittenFirstWhenTheOutputOpens) {
    int one = 0, two = 0, log = 0;
    FakeDevice* first = OpenInput(&one);
    FakeDevice* second = OpenInput(&two);
    RecordingWindow window{router};
    manager->SubscribeWindow(-1, "ALL", CALLBACK_POST_PACKET, window.Handle());
    // Holds input two's packets, with a cap of 1000, for an output not yet open; input one's
    // packet is not held.
    manager->HoldOutput(two, 1000);
    first->Emit("[OK]other input\r\n", PACKET_ZEPH);
    second->Emit("[OK]1\r\n", PACKET_ZEPH);
    second->Emit("[OK]2\r\n", PACKET_ZEPH);
    // Every packet has passed the outputs before the log opens.
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() == 3; }));
    uint64_t dropped = 99;
    // The held packets are written before any later one, and none were dropped.
    ASSERT_TRUE(manager->OpenHeldOutputDevice(FLEXIO_DEVICE_FILE, "log", two, &log, &dropped));
    FakeDevice* output = devices.back();
    EXPECT_EQ(dropped, 0u);
    second->Emit("[OK]3\r\n", PACKET_ZEPH);
    ASSERT_TRUE(router.DrainUntil([&] { return output->Packets().size() == 3; }));
    EXPECT_EQ(output->Packets(), (std::vector<std::string>{"[OK]1\r\n", "[OK]2\r\n", "[OK]3\r\n"}));

    // The hold ended with that open: the next output gets only what comes after it.
    int later = 0;
    ASSERT_TRUE(manager->OpenHeldOutputDevice(FLEXIO_DEVICE_FILE, "later", two, &later, &dropped));
    EXPECT_TRUE(devices.back()->Packets().empty());
}

TEST_F(CQZTFlexIOTest, HoldKeepsAnUnbrokenStartUpToItsCapAndCountsTheRest) {
    int input = 0, log = 0;
    FakeDevice* receiver = OpenInput(&input);
    RecordingWindow window{router};
    manager->SubscribeWindow(input, "ALL", CALLBACK_POST_PACKET, window.Handle());
    // The cap is 20 bytes. "[OK]first\r\n" is 11 bytes and fits. Adding "[OK]second\r\n" (12)
    // would make 23, so it is dropped, and "[OK]3\r\n" (7) is dropped too, although 18 would fit.
    manager->HoldOutput(-1, 20);
    const int fullBefore = errorLog.GetCount(265);
    for (const char* packet : {"[OK]first\r\n", "[OK]second\r\n", "[OK]3\r\n"})
        receiver->Emit(packet, PACKET_ZEPH);
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() == 3; }));
    uint64_t dropped = 0;
    ASSERT_TRUE(manager->OpenHeldOutputDevice(FLEXIO_DEVICE_FILE, "log", -1, &log, &dropped));
    // "[OK]second" did not fit, so neither does anything after it, small as it is.
    EXPECT_EQ(devices.back()->Packets(), std::vector<std::string>{"[OK]first\r\n"});
    // dropped counts the bytes left out, 12 + 7 = 19. The full hold logs 265 once, not once per
    // packet.
    EXPECT_EQ(dropped, std::string("[OK]second\r\n[OK]3\r\n").size());
    EXPECT_EQ(errorLog.GetCount(265), fullBefore + 1);
}

TEST_F(CQZTFlexIOTest, DroppedHoldLeavesTheNextOutputNothing) {
    int input = 0, log = 0;
    FakeDevice* receiver = OpenInput(&input);
    RecordingWindow window{router};
    manager->SubscribeWindow(input, "ALL", CALLBACK_POST_PACKET, window.Handle());
    manager->HoldOutput(-1, 1000);
    receiver->Emit("[OK]before the run ended\r\n", PACKET_ZEPH);
    ASSERT_TRUE(router.DrainUntil([&] { return window.packets.size() == 1; }));
    // DropHeldOutput discards what was held, so the next held open writes nothing and reports 0
    // dropped.
    manager->DropHeldOutput();
    uint64_t dropped = 99;
    ASSERT_TRUE(manager->OpenHeldOutputDevice(FLEXIO_DEVICE_FILE, "log", -1, &log, &dropped));
    EXPECT_TRUE(devices.back()->Packets().empty());
    EXPECT_EQ(dropped, 0u);
}

TEST_F(CQZTFlexIOTest, PacketsForADestroyedWindowAreFreed) {
    int one = 0;
    FakeDevice* input = OpenInput(&one);
    auto window = std::make_unique<RecordingWindow>(router);
    manager->SubscribeWindow(one, "ALL", CALLBACK_POST_PACKET, window->Handle());
    RecordingWindow witness{router};
    manager->SubscribeWindow(one, "ALL", CALLBACK_POST_PACKET, witness.Handle());
    // The window is destroyed after subscribing, so the router must drop the copies meant for it;
    // the witness shows all 50 were dispatched.
    window.reset();
    for (int i = 0; i < 50; ++i) input->Emit(kPvt, PACKET_ZEPH);
    // The sanitizer build reports any copy that is not freed.
    ASSERT_TRUE(router.DrainUntil([&] { return witness.packets.size() == 50; }));
    // Each of the 50 posts to the destroyed window counts as dropped.
    EXPECT_GE(router.Router().DroppedCount(), 50u);
}

TEST_F(CQZTFlexIOTest, LongSendGoesOutAsConsecutivePackets) {
    int one = 0;
    FakeDevice* input = OpenInput(&one);
    std::string bytes(3000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('A' + i % 26);
    // The 3000 bytes go out as 2048 and then 952, in order.
    EXPECT_EQ(manager->SendToInputDevice(one, bytes.data(), bytes.size()), FLEXIO_DONE);
    const auto packets = input->Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].size(), 2048u);
    EXPECT_EQ(packets[0] + packets[1], bytes);
    // An id with no device gives FLEXIO_FAILED.
    EXPECT_EQ(manager->SendToInputDevice(one + 100, "x", 1), FLEXIO_FAILED);
}

TEST_F(CQZTFlexIOTest, PlaybackControlVerbs) {
    // 5000000000 is above the 32-bit range, so the position must pass through the string unchanged
    // as a 64-bit value.
    nextBehaviour.position = 5000000000ull;
    int one = 0;
    OpenInput(&one);
    std::string value;
    // Verbs match ignoring case. GETPOS writes the position into value, and SETPOS reads it from
    // value.
    EXPECT_EQ(manager->ControlPlayback(one, "getpos", &value), FLEXIO_DONE);
    EXPECT_EQ(value, "5000000000");
    value = "6000000001";
    EXPECT_EQ(manager->ControlPlayback(one, "SETPOS", &value), FLEXIO_DONE);
    EXPECT_EQ(manager->ControlPlayback(one, "GETPOS", &value), FLEXIO_DONE);
    EXPECT_EQ(value, "6000000001");
    value = "not a number";
    // A value that is not a number makes SETPOS fail.
    EXPECT_EQ(manager->ControlPlayback(one, "SETPOS", &value), FLEXIO_FAILED);
    EXPECT_EQ(manager->ControlPlayback(one, "Pause", nullptr), FLEXIO_DONE);
    EXPECT_EQ(manager->ControlPlayback(one, "REWIND", nullptr), FLEXIO_FAILED) << "the device does not rewind";
    // An unknown verb fails, and so does an id with no device.
    EXPECT_EQ(manager->ControlPlayback(one, "JUMP", nullptr), FLEXIO_FAILED);
    EXPECT_EQ(manager->ControlPlayback(one + 1, "PAUSE", nullptr), FLEXIO_FAILED);
}

TEST_F(CQZTFlexIOTest, DestroyingWhileInputsStreamEndsCleanly) {
    int one = 0;
    FakeDevice* input = OpenInput(&one);
    int logId = 0;
    ASSERT_TRUE(manager->OpenOutputDevice(FLEXIO_DEVICE_FILE, "log", -1, &logId));
    RecordingWindow window{router};
    manager->SubscribeWindow(one, "ALL", CALLBACK_POST_PACKET, window.Handle());
    for (int i = 0; i < 1000; ++i) input->Emit(kPvt, PACKET_ZEPH);
    // The manager is destroyed while packets may still be queued for the window and the output.
    // The router then delivers whatever remains, so the window can hold at most the thousand that
    // were sent.
    manager.reset();
    router.Router().Drain();
    EXPECT_LE(window.packets.size(), 1000u);
}
