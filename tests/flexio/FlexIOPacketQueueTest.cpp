/*
 * Tests FlexIOPacketQueue, which carries packets and device events from device threads to a
 * worker. Each push is charged CostOf of the packet's own length against a byte budget. TakeAll
 * moves everything queued into a Batch in push order, zeroes QueuedBytes and clears the Queued
 * signal. A push that would go over the budget waits until TakeAll, BeginClosing for its device,
 * or Stop lets it go. While a SignalBatch is in scope, pushes leave Queued unset.
 */
#include "flexio/FlexIOPacketQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/support/WaitUntil.h"

namespace {

// Packet with the given bytes, type and source id; type defaults to PACKET_ZEPH.
CQZTFlexIOPacket QueuedPacket(const std::string& bytes, int sourceId, int type = PACKET_ZEPH) {
    CQZTFlexIOPacket packet;
    packet.SetData(bytes.data(), unsigned(bytes.size()), type);
    packet.SetSourceId(sourceId);
    return packet;
}

FlexIODeviceEvent EventOf(int deviceId, FlexIODeviceEventKind kind) {
    FlexIODeviceEvent event;
    event.deviceId = deviceId;
    event.kind = kind;
    return event;
}

}  // namespace

TEST(FlexIOPacketQueue, PacketCostsItsOwnLengthNotTheFullBuffer) {
    FlexIOPacketQueue queue;
    queue.PushPacket(QueuedPacket("[OK]\r\n", 1));
    queue.PushPacket(QueuedPacket(std::string(2000, 'x'), 1, PACKET_RAW));
    // Each packet is charged by its own length: 6 bytes plus 2000 bytes here.
    EXPECT_EQ(queue.QueuedBytes(), FlexIOPacketQueue::CostOf(6) + FlexIOPacketQueue::CostOf(2000));
    // A 6-byte reply costs under 64, so short packets do not reserve a whole packet's buffer.
    EXPECT_LT(FlexIOPacketQueue::CostOf(6), 64u);
    FlexIOPacketQueue::Batch batch;
    ASSERT_TRUE(queue.TakeAll(&batch));
    EXPECT_EQ(queue.QueuedBytes(), 0u);
    EXPECT_FALSE(queue.Queued().IsSet());
}

TEST(FlexIOPacketQueue, EventsKeepTheirPlaceAmongThePacketsAndPacketsComeBackWhole) {
    FlexIOPacketQueue queue;
    queue.PushPacket(QueuedPacket("[OK]1\r\n", 4));
    queue.PushEvent(EventOf(4, DEVICE_EVENT_END_OF_PLAYBACK));
    queue.PushPacket(QueuedPacket("$GPGGA,1*00\r\n", 5, PACKET_NMEA));
    EXPECT_TRUE(queue.Queued().IsSet());

    FlexIOPacketQueue::Batch batch;
    ASSERT_TRUE(queue.TakeAll(&batch));
    // The event sits at index 1, between the two packets, in the order of the pushes.
    ASSERT_EQ(batch.entries.size(), 3u);
    EXPECT_EQ(batch.entries[1].type, FlexIOPacketQueue::Batch::kEventEntry);
    // offset indexes batch.events for event entries.
    EXPECT_EQ(batch.events[batch.entries[1].offset].kind, DEVICE_EVENT_END_OF_PLAYBACK);
    CQZTFlexIOPacket packet;
    // CopyPacket rebuilds the packet from the batch's storage: bytes, type and source id.
    batch.CopyPacket(batch.entries[2], &packet);
    EXPECT_EQ(std::string(packet.GetData(), packet.GetLength()), "$GPGGA,1*00\r\n");
    EXPECT_EQ(packet.GetType(), PACKET_NMEA);
    EXPECT_EQ(packet.GetSourceId(), 5);
    // The batch is reset to {} before reuse; TakeAll returns false when nothing is queued.
    EXPECT_FALSE(queue.TakeAll(&(batch = {}))) << "nothing left";
}

TEST(FlexIOPacketQueue, DrainedBurstGivesItsStorageBack) {
    // The budget is 1 MiB, large enough that 400 pushes of 2048 bytes never wait on this single
    // thread.
    FlexIOPacketQueue queue(size_t(1) << 20);
    for (int i = 0; i < 400; ++i) queue.PushPacket(QueuedPacket(std::string(2048, 'b'), 1, PACKET_RAW));
    FlexIOPacketQueue::Batch batch;
    ASSERT_TRUE(queue.TakeAll(&batch));
    EXPECT_GE(batch.bytes.capacity(), 400u * 2048);
    // Release with a 64 KiB limit frees the roughly 800 KB buffer and empties entries.
    batch.Release(64 * 1024);
    EXPECT_EQ(batch.bytes.capacity(), 0u);
    EXPECT_TRUE(batch.entries.empty());
}

TEST(FlexIOPacketQueue, FullQueueHoldsTheDeviceUntilTheWorkerTakesItOrItIsClosing) {
    const std::string bytes(1000, 'z');
    // The budget fits exactly two 1000-byte packets, so the third push waits.
    FlexIOPacketQueue queue(2 * FlexIOPacketQueue::CostOf(bytes.size()));
    queue.PushPacket(QueuedPacket(bytes, 7));
    queue.PushPacket(QueuedPacket(bytes, 7));
    for (int round = 0; round < 2; ++round) {
        std::thread device([&] { queue.PushPacket(QueuedPacket(bytes, 7)); });
        while (queue.WaitingDevices() == 0) std::this_thread::yield();
        if (round == 0) {
            FlexIOPacketQueue::Batch batch;
            ASSERT_TRUE(queue.TakeAll(&batch));
            EXPECT_EQ(batch.entries.size(), 2u);
        } else {
            queue.BeginClosing(7);
        }
        device.join();
        // Refill to two packets, so round 1 blocks again and only BeginClosing(7) can free it.
        if (round == 0) queue.PushPacket(QueuedPacket(bytes, 7));
    }
    // The closing device's packet was queued over the budget all the same.
    EXPECT_EQ(queue.QueuedBytes(), 3 * FlexIOPacketQueue::CostOf(bytes.size()));
}

TEST(FlexIOPacketQueue, PacketsOfOneReadWakeTheWorkerOnceEvenWhenItTakesThemAsTheyCome) {
    FlexIOPacketQueue queue;
    FlexIOPacketQueue::Batch taken;
    {
        // One read's deliveries: Queued stays unset until this scope ends.
        FlexIOPacketQueue::SignalBatch oneRead;
        for (int i = 0; i < 6; ++i) {
            queue.PushPacket(QueuedPacket("[OK]\r\n", 1));
            if (i == 3) queue.PushEvent(EventOf(1, DEVICE_EVENT_HUNG_UP));
            EXPECT_FALSE(queue.Queued().IsSet()) << "push " << i;
            // A worker woken by an earlier read takes the queue between the pushes: every push
            // finds it empty, which would wake the worker each time.
            if (i % 2 == 1) {
                ASSERT_TRUE(queue.TakeAll(&taken));
                taken.Clear();
            }
        }
    }
    EXPECT_TRUE(queue.Queued().IsSet()) << "one wake-up when the read's delivery ends";

    // Without a batch the first push wakes the worker at once.
    ASSERT_FALSE(queue.TakeAll(&taken));
    queue.PushPacket(QueuedPacket("[OK]\r\n", 1));
    EXPECT_TRUE(queue.Queued().IsSet());
}

TEST(FlexIOPacketQueue, APushThatMustWaitForRoomWakesTheWorkerItsBatchHeldBack) {
    const std::string bytes(1000, 'z');
    // The budget fits one packet, so the second push must wait for a TakeAll.
    FlexIOPacketQueue queue(FlexIOPacketQueue::CostOf(bytes.size()));
    std::thread device([&] {
        FlexIOPacketQueue::SignalBatch oneRead;
        queue.PushPacket(QueuedPacket(bytes, 7));
        queue.PushPacket(QueuedPacket(bytes, 7));  // over the budget: waits until the worker takes the first
    });
    // The worker only takes the queue once woken; a held wake-up would leave the device waiting.
    const bool woken = queue.Queued().Wait(int(kGenerousDeadline.count()));
    FlexIOPacketQueue::Batch taken;
    if (woken) {
        EXPECT_TRUE(queue.TakeAll(&taken));
    } else {
        queue.Stop();  // lets the device go, so the test ends
    }
    device.join();
    EXPECT_TRUE(woken);
    EXPECT_EQ(taken.entries.size(), 1u);
    // The second packet is queued once the first is taken, so one packet's cost remains.
    EXPECT_EQ(queue.QueuedBytes(), FlexIOPacketQueue::CostOf(bytes.size()));
}
