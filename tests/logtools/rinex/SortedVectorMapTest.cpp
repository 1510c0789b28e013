#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "logtools/rinex/SortedVectorMap.h"

namespace {

// Random inserts, lookups in and out of order, and erasures, checked step by step against
// std::map: the same entries in the same order, whatever the last place looked at.
TEST(SortedVectorMap, AgreesWithStdMapUnderRandomUse) {
    std::mt19937 random(5);
    SortedVectorMap<int, int> ours;
    std::map<int, int> reference;
    for (int step = 0; step < 20000; ++step) {
        const int key = int(random() % 40);
        switch (random() % 4) {
            case 0:
            case 1:
                ours[key] += step;
                reference[key] += step;
                break;
            case 2: {
                // In key order from the key on, as a measurement message asks, then with two swapped
                // and one back.
                for (int k = key; k < key + 3; ++k) EXPECT_EQ(ours[k], reference[k]) << k;
                for (const int k : {key + 5, key + 4, key + 6, key + 3})
                    EXPECT_EQ(ours[k], reference[k]) << k;
                break;
            }
            case 3: {
                auto it = ours.find(key);
                if (it != ours.end()) {
                    const auto next = ours.erase(it);
                    const auto referenceNext = reference.erase(reference.find(key));
                    ASSERT_EQ(next == ours.end(), referenceNext == reference.end());
                    if (next != ours.end()) {
                        EXPECT_EQ(next->first, referenceNext->first);
                    }
                } else {
                    EXPECT_EQ(reference.count(key), 0u);
                }
                break;
            }
        }
        ASSERT_EQ(ours.size(), reference.size());
    }
    using Entries = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Entries(ours.begin(), ours.end()), Entries(reference.begin(), reference.end()));
}

TEST(SortedVectorMap, AtFindsOnlyKeysThatAreThere) {
    SortedVectorMap<int, int> map;
    map[7] = 70;
    map[3] = 30;
    EXPECT_EQ(map.at(7), 70);
    EXPECT_EQ(map.count(3), 1u);
    EXPECT_EQ(map.count(5), 0u);
    EXPECT_THROW(map.at(5), std::out_of_range);
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map[3], 0);
}

}  // namespace
