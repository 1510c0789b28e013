#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "logtools/rinex/SlotHandoff.h"
#include "tests/support/WaitUntil.h"

namespace {

// A slot as the conversion uses one: a number, and a buffer kept from one use to the next.
struct NumberedSlot {
    int number = -1;
    std::vector<int> copies;
};

// The consumer gets every slot published once, in order, with what the producer put in it; and
// no slot is refilled while the consumer still reads it (each slot is read twice, with a pause
// between, and must not change). The pauses vary, so either side is sometimes the faster one.
TEST(SlotHandoff, HandsOverEverySlotInOrderAndNeverRefillsOneInUse) {
    for (const size_t slots : {size_t{1}, size_t{2}, size_t{8}}) {
        constexpr int kItems = 4000;
        std::vector<int> seen;
        int changedUnderReader = 0;
        std::mt19937 consumerRandom(3);
        SlotHandoff<NumberedSlot> handoff(slots, [&](NumberedSlot& slot) {
            const int number = slot.number;
            const std::vector<int> copies = slot.copies;
            for (unsigned pause = consumerRandom() % 16; pause > 0; --pause) std::this_thread::yield();
            if (slot.number != number || slot.copies != copies) ++changedUnderReader;
            if (copies.size() != 3 || copies[0] != number || copies[2] != number) ++changedUnderReader;
            seen.push_back(number);
        });
        std::mt19937 producerRandom(4);
        for (int item = 0; item < kItems; ++item) {
            NumberedSlot& slot = handoff.Next();
            slot.number = item;
            slot.copies.assign(3, item);
            for (unsigned pause = producerRandom() % 12; pause > 0; --pause) std::this_thread::yield();
            handoff.Publish();
        }
        handoff.Finish();
        EXPECT_EQ(changedUnderReader, 0) << slots << " slots";
        ASSERT_EQ(seen.size(), size_t(kItems)) << slots << " slots";
        for (int item = 0; item < kItems; ++item) ASSERT_EQ(seen[size_t(item)], item) << slots << " slots";
    }
}

// What the consumer throws comes out of Finish; the producer is never left waiting for a slot
// back, though the slots after the failure are not used.
TEST(SlotHandoff, FinishRethrowsWhatTheConsumerThrew) {
    int used = 0;
    SlotHandoff<NumberedSlot> handoff(4, [&](NumberedSlot& slot) {
        ++used;
        if (slot.number == 10) throw std::runtime_error("disk full");
    });
    for (int item = 0; item < 100; ++item) {
        handoff.Next().number = item;
        handoff.Publish();
    }
    try {
        handoff.Finish();
        FAIL() << "Finish did not rethrow";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "disk full");
    }
    EXPECT_EQ(used, 11);
}

// A producer that stops on an error of its own drops the handoff without Finish, while the
// consumer is busy and slots are still published: every slot published is used, then the
// consumer's thread ends.
TEST(SlotHandoff, DroppedWithoutFinishUsesEverySlotPublished) {
    std::atomic<bool> gateOpen{false};
    std::atomic<int> used{0};
    std::atomic<bool> dropped{false};
    auto handoff = std::make_unique<SlotHandoff<NumberedSlot>>(8, [&](NumberedSlot&) {
        ++used;
        while (!gateOpen.load()) std::this_thread::yield();
    });
    for (int item = 0; item < 8; ++item) {
        handoff->Next().number = item;
        handoff->Publish();
    }
    ASSERT_TRUE(WaitUntil([&] { return used.load() == 1; }));
    std::thread dropper([&] {
        handoff.reset();
        dropped = true;
    });
    gateOpen = true;
    EXPECT_TRUE(WaitUntil([&] { return dropped.load(); }));
    dropper.join();
    EXPECT_EQ(used.load(), 8);
}

TEST(SlotHandoff, RefusesARingThatIsNotAPowerOfTwo) {
    EXPECT_THROW(SlotHandoff<NumberedSlot>(0, [](NumberedSlot&) {}), std::invalid_argument);
    EXPECT_THROW(SlotHandoff<NumberedSlot>(6, [](NumberedSlot&) {}), std::invalid_argument);
}

}  // namespace
