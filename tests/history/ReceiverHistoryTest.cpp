/*
 * Tests ReceiverHistory, which takes HistoryEpoch values through Append and answers queries over a
 * time range: bucketed series of signal and fix quantities and of satellites used, signal events,
 * satellite tracks, lists of signals and satellites seen, and fix samples relative to a reference.
 * Several tests recount the raw samples by brute force and compare each bucket's count, min, max
 * and mean. Others trace hand-made cases through thinning with age, gaps, a kept day, epochs out
 * of order or out of range, and memory use. The last test checks HistoryPyramid::IndexOf, which
 * maps a time to a bucket index at each level of width kHistoryLevels[l].widthS.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include "history/HistoryCells.h"
#include "history/HistoryPyramid.h"
#include "history/ReceiverHistory.h"

namespace {

// A day into the GPS epoch's week 2200, so bucket boundaries are those a receiver sees.
constexpr HistoryTime kStart = 2200.0 * 604800.0;

// Copies exactly two characters of code, so the string must be at least that long; the default
// gives the GPS "1C" key.
HistorySignalKey Signal(int prn, const char* code = "1C", GnssSystem system = GnssSystem::kGps) {
    HistorySignalKey key;
    key.system = system;
    key.prn = prn;
    std::memcpy(key.code.data(), code, 2);
    return key;
}

HistoryEpoch::Signal Tracked(const HistorySignalKey& key, float cn0) {
    HistoryEpoch::Signal signal;
    signal.key = key;
    signal.cn0DbHz = cn0;
    return signal;
}

HistoryEpoch EpochOf(HistoryTime time, std::vector<HistoryEpoch::Signal> signals) {
    HistoryEpoch epoch;
    epoch.time = time;
    epoch.signals = std::move(signals);
    return epoch;
}

HistoryEpoch::Satellite Place(int prn, float azimuth, float elevation) {
    HistoryEpoch::Satellite satellite;
    satellite.key = {GnssSystem::kGps, prn};
    satellite.azimuthDeg = azimuth;
    satellite.elevationDeg = elevation;
    return satellite;
}

// One raw value as appended, kept beside the history so buckets can be recounted.
struct Sample {
    HistoryTime time;
    float value;
};

// Samples are in time order.
std::vector<Sample>::const_iterator FirstAtOrAfter(const std::vector<Sample>& samples, HistoryTime time) {
    // lower_bound is only valid because samples are pushed in increasing time.
    return std::lower_bound(samples.begin(), samples.end(), time,
                            [](const Sample& sample, HistoryTime t) { return sample.time < t; });
}

// What the returned buckets must hold, taken from the raw samples: each bucket's count, min, max
// and mean are those of the samples in [start, end); every sample in [from, to] lies in a bucket;
// the buckets are ordered, of one width, at most as many as asked.
void ExpectMatchesSamples(const std::vector<HistoryBucket>& buckets, const std::vector<Sample>& samples,
                          HistoryTime from, HistoryTime to, int maxBuckets) {
    // Buckets are half-open, [start, end), and the test allows gaps between them but no overlap.
    ASSERT_LE(int(buckets.size()), maxBuckets);
    for (size_t i = 0; i < buckets.size(); ++i) {
        const HistoryBucket& bucket = buckets[i];
        SCOPED_TRACE(testing::Message() << "bucket " << i << " at " << bucket.start - kStart);
        if (i > 0) {
            EXPECT_GE(bucket.start, buckets[i - 1].end);
            EXPECT_DOUBLE_EQ(bucket.end - bucket.start, buckets[0].end - buckets[0].start);
        }
        uint32_t count = 0;
        float low = 0, high = 0;
        double sum = 0;
        for (auto sample = FirstAtOrAfter(samples, bucket.start);
             sample != samples.end() && sample->time < bucket.end; ++sample) {
            low = count == 0 ? sample->value : std::min(low, sample->value);
            high = count == 0 ? sample->value : std::max(high, sample->value);
            sum += sample->value;
            ++count;
        }
        ASSERT_EQ(bucket.count, count);
        EXPECT_EQ(bucket.min, low);
        EXPECT_EQ(bucket.max, high);
        // An empty bucket would make sum / count not a number and fail here, so this check also
        // requires that no returned bucket is empty.
        EXPECT_NEAR(bucket.mean, sum / count, 1e-3);
    }
    for (auto sample = FirstAtOrAfter(samples, from); sample != samples.end() && sample->time <= to;
         ++sample) {
        // upper_bound finds the first bucket starting after the sample; the one before it holds
        // the sample only if the sample is before its end. With buckets [0, 4) and [8, 12), a
        // sample at 5 lands after the first bucket's end and counts as left out.
        const auto after =
            std::upper_bound(buckets.begin(), buckets.end(), sample->time,
                             [](HistoryTime t, const HistoryBucket& bucket) { return t < bucket.start; });
        const bool held = after != buckets.begin() && sample->time < (after - 1)->end;
        EXPECT_TRUE(held) << "sample at " << sample->time - kStart << " left out";
    }
}

TEST(ReceiverHistoryTest, SeriesMatchBruteForceOnRandomDataWithGapsAndSpikes) {
    // A fixed seed makes the random data and queries the same on every run.
    std::mt19937 random(61);
    std::uniform_real_distribution<float> noise(-3, 3);
    std::uniform_int_distribution<int> percent(0, 99);
    ReceiverHistory history;
    const HistorySignalKey key = Signal(5);
    std::vector<Sample> samples;
    // Twelve hours at 1 Hz, with outages of a few minutes now and then and spikes either way.
    for (int second = 0; second < 12 * 3600; ++second) {
        // At each half hour, about half the time, between 60 and 357 seconds are skipped, giving
        // outages.
        if (second % 1800 == 0 && percent(random) < 50) second += 60 + percent(random) * 3;
        float value = 40 + noise(random);
        // About one sample in a hundred is replaced by 5 or 70, so min and max are tested on lone
        // extremes.
        if (percent(random) == 0) value = percent(random) < 50 ? 5.0f : 70.0f;
        history.Append(EpochOf(kStart + second, {Tracked(key, value)}));
        samples.push_back({kStart + second, value});
    }
    const HistoryTime last = samples.back().time;
    struct Query {
        double fromAgoS, toAgoS;
        int maxBuckets;
    };
    // Each query is seconds before the last sample; the 20-hour one reaches back before the first
    // sample, and the 5 s one in 2 buckets asks finer than the data.
    std::vector<Query> queries = {
        {12 * 3600, 0, 1000},        {600, 0, 600},           {300, 0, 1000}, {7200, 0, 800},
        {11 * 3600, 10 * 3600, 300}, {3 * 3600, 2 * 3600, 1}, {5, 0, 2},      {20 * 3600, 0, 50}};
    std::uniform_real_distribution<double> ago(0, 12 * 3600);
    for (int i = 0; i < 40; ++i) {
        const double a = ago(random), b = ago(random);
        // Random windows with the older end first and from 1 to 1981 buckets.
        queries.push_back({std::max(a, b), std::min(a, b), 1 + percent(random) * 20});
    }
    for (const Query& query : queries) {
        const HistoryTime from = last - query.fromAgoS, to = last - query.toAgoS;
        SCOPED_TRACE(testing::Message()
                     << "from " << from - kStart << " to " << to - kStart << " in " << query.maxBuckets);
        const std::vector<HistoryBucket> buckets =
            history.SignalSeries(key, SignalQuantity::kCn0DbHz, from, to, query.maxBuckets);
        ExpectMatchesSamples(buckets, samples, from, to, query.maxBuckets);
    }
}

// A full day at 1 Hz; each case only bounds the returned width from above and the count of
// buckets.
TEST(ReceiverHistoryTest, BucketsAreAsFineAsTheSpanAndAgeAllow) {
    ReceiverHistory history;
    const HistorySignalKey key = Signal(7);
    for (int second = 0; second < 24 * 3600; ++second)
        history.Append(EpochOf(kStart + second, {Tracked(key, 40)}));
    const HistoryTime last = *history.Last();
    struct Case {
        double fromAgoS, toAgoS;
        int maxBuckets;
        double widestS;  // the asked width, or the finest a day keeps at that age
    };
    // For example, 2 hours in 1000 buckets asks for 7.2 s each and may get at most 16 s; a day in
    // 2000 asks for 43.2 s and may get at most 64 s.
    const Case cases[] = {
        {599, 0, 600, 1},           // the last minutes at full rate
        {300, 0, 1000, 1},          // finer asked than kept
        {2 * 3600, 0, 1000, 16},    // 7.2 s asked
        {24 * 3600, 0, 1000, 128},  // 86 s asked
        {24 * 3600, 0, 2000, 64},
        {23 * 3600, 22 * 3600, 1000, 128},  // an hour a day ago: only the day's level holds it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromAgoS << " s ago in " << c.maxBuckets);
        const auto buckets = history.SignalSeries(key, SignalQuantity::kCn0DbHz, last - c.fromAgoS,
                                                  last - c.toAgoS, c.maxBuckets);
        ASSERT_FALSE(buckets.empty());
        EXPECT_LE(buckets[0].end - buckets[0].start, c.widestS);
        EXPECT_LE(int(buckets.size()), c.maxBuckets);
    }
}

// Every sample is 42 except one, so any bucket that differs from 42 must hold the spike.
struct SpikeCase {
    const char* name;
    double rateHz;
    double spikeAgoS;  // how old the spike is when asked
    float spike;
};

class ReceiverHistorySpikeTest : public testing::TestWithParam<SpikeCase> {};

TEST_P(ReceiverHistorySpikeTest, OneSampleSpikeSurvivesThinning) {
    const SpikeCase& c = GetParam();
    ReceiverHistory history;
    const HistorySignalKey key = Signal(12);
    const double span = 24 * 3600.0;
    const auto epochs = int64_t(span * c.rateHz);
    // At 1 Hz with the spike an hour old, epochs is 86400 and spikeAt is 82800; at 20 Hz and 10
    // hours old, 1,728,000 and 1,008,000.
    const int64_t spikeAt = epochs - int64_t(c.spikeAgoS * c.rateHz);
    for (int64_t i = 0; i < epochs; ++i)
        history.Append(
            EpochOf(kStart + double(i) / c.rateHz, {Tracked(key, i == spikeAt ? c.spike : 42.0f)}));
    const HistoryTime last = *history.Last();
    const auto buckets = history.SignalSeries(key, SignalQuantity::kCn0DbHz, last - span + 1, last, 500);
    ASSERT_FALSE(buckets.empty());
    int spiked = 0;
    for (const HistoryBucket& bucket : buckets) {
        // Exactly one bucket may show the spike, at its min or max, and must still show 42 at the
        // other extreme, so thinning kept both the spike and its neighbours.
        const bool holds = bucket.min == c.spike || bucket.max == c.spike;
        spiked += holds;
        if (holds) {
            const HistoryTime at = kStart + double(spikeAt) / c.rateHz;
            EXPECT_GE(at, bucket.start);
            EXPECT_LT(at, bucket.end);
            // The rest of the bucket is still there beside it.
            EXPECT_EQ(c.spike < 42 ? bucket.max : bucket.min, 42.0f);
        } else {
            EXPECT_EQ(bucket.min, 42.0f);
            EXPECT_EQ(bucket.max, 42.0f);
        }
    }
    EXPECT_EQ(spiked, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiverHistorySpikeTest,
                         testing::Values(SpikeCase{"DropAnHourOld", 1, 3600, 3},
                                         SpikeCase{"PeakTwentyHoursOld", 1, 20 * 3600, 99},
                                         SpikeCase{"DropAtTwentyHertz", 20, 10 * 3600, 0},
                                         SpikeCase{"DropJustNow", 1, 1, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three hours at 20 Hz against the same hours at 1 Hz, with the slow history taking every
// twentieth epoch.
TEST(ReceiverHistoryTest, AFastReceiverHoldsNoMoreThanASlowOne) {
    ReceiverHistory slow, fast;
    const HistorySignalKey key = Signal(3);
    for (int i = 0; i < 3 * 3600 * 20; ++i) {
        const double t = i / 20.0;
        fast.Append(EpochOf(kStart + t, {Tracked(key, 40)}));
        if (i % 20 == 0) slow.Append(EpochOf(kStart + t, {Tracked(key, 40)}));
    }
    // The fast history may use at most 2% more memory than the slow one (slow / 50).
    EXPECT_LE(fast.MemoryBytes(), slow.MemoryBytes() + slow.MemoryBytes() / 50);
    const auto buckets = fast.SignalSeries(key, SignalQuantity::kCn0DbHz, kStart, *fast.Last(), 100);
    uint64_t count = 0;
    for (const auto& bucket : buckets) count += bucket.count;
    // Even so, the counts must add up to every one of the 216,000 fast epochs: nothing is dropped
    // from the totals.
    EXPECT_EQ(count, uint64_t(3 * 3600 * 20));
}

// A signal's life as epochs 1 s apart: at each, whether it is tracked and whether it slipped.
struct LifeCase {
    const char* name;
    const char* life;  // '-' not tracked, 'o' tracked, 's' tracked with a slip
    std::vector<std::pair<int, HistorySignalEvent::Kind>> events;
};

class ReceiverHistoryLifeTest : public testing::TestWithParam<LifeCase> {};

// Signal 10 is tracked in every epoch, so the receiver never goes silent and a missing 2W is a
// loss of lock; the last check requires signal 10 to have no events.
TEST_P(ReceiverHistoryLifeTest, SlipsAndLossesOfLockAreMarkedWhenTheyHappen) {
    const LifeCase& c = GetParam();
    ReceiverHistory history;
    const HistorySignalKey key = Signal(9, "2W");
    const HistorySignalKey other = Signal(10);
    const int n = int(std::strlen(c.life));
    int tracked = 0;
    for (int i = 0; i < n; ++i) {
        std::vector<HistoryEpoch::Signal> signals = {Tracked(other, 30)};
        if (c.life[i] != '-') {
            signals.push_back(Tracked(key, 40));
            signals.back().slip = c.life[i] == 's';
            ++tracked;
        }
        history.Append(EpochOf(kStart + i, signals));
    }
    // Events are asked for over [kStart, kStart + n], up to 100 of them.
    const auto events = history.SignalEvents(key, kStart, kStart + n, 100);
    ASSERT_EQ(events.size(), c.events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].time, kStart + c.events[i].first) << i;
        EXPECT_EQ(events[i].kind, c.events[i].second) << i;
    }
    uint64_t count = 0;
    for (const auto& bucket : history.SignalSeries(key, SignalQuantity::kCn0DbHz, kStart, kStart + n, n))
        count += bucket.count;
    // Untracked epochs add no samples, so the counts equal the tracked epochs.
    EXPECT_EQ(count, uint64_t(tracked));
    EXPECT_TRUE(history.SignalEvents(other, kStart, kStart + n, 100).empty());
}

using Kind = HistorySignalEvent::Kind;
// In LostAndFound the signal is tracked at 0 to 3 and missing at 4, so the loss of lock is marked
// at 4, the first epoch without it; its return at 7 adds nothing. RisesLate shows a first
// appearance is no event; SlipOnReturn marks the loss at 2 and the slip at 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiverHistoryLifeTest,
    testing::Values(LifeCase{"Steady", "oooooooo", {}},
                    LifeCase{"LostAndFound", "oooo---ooo", {{4, Kind::kLossOfLock}}},
                    LifeCase{"Slips", "oosooso", {{2, Kind::kSlip}, {5, Kind::kSlip}}},
                    LifeCase{"RisesLate", "---ooo", {}},
                    LifeCase{"SetsForGood", "ooo---", {{3, Kind::kLossOfLock}}},
                    LifeCase{"LostTwice", "o-o-o", {{1, Kind::kLossOfLock}, {3, Kind::kLossOfLock}}},
                    LifeCase{"SlipOnReturn", "oo--soo", {{2, Kind::kLossOfLock}, {4, Kind::kSlip}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Twenty slips at 0 to 19 seconds and room for five: the latest five, 15 to 19, come back oldest
// first.
TEST(ReceiverHistoryTest, EventsKeepTheLatestWhenMoreThanAsked) {
    ReceiverHistory history;
    const HistorySignalKey key = Signal(4);
    for (int i = 0; i < 20; ++i) {
        auto signal = Tracked(key, 40);
        signal.slip = true;
        history.Append(EpochOf(kStart + i, {signal}));
    }
    const auto events = history.SignalEvents(key, kStart, kStart + 20, 5);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events.front().time, kStart + 15);
    EXPECT_EQ(events.back().time, kStart + 19);
}

TEST(ReceiverHistoryTest, CodeMinusPhaseStartsEachArcAtZero) {
    ReceiverHistory history;
    const HistorySignalKey key = Signal(21);
    // The ambiguity makes the raw value as large as the range; multipath is centimetres on it.
    const double ambiguities[] = {21e6 + 0.25, 19e6 - 3.5, 23e6};
    // The last two characters are neither '-' nor 's', so they are tracked epochs without a slip:
    // ten tracked epochs in all.
    const char* life = "oooo-ooos00";  // a loss of lock at 4, a slip at 8
    for (int i = 0; life[i]; ++i) {
        if (life[i] == '-') {
            history.Append(EpochOf(kStart + i, {}));
            continue;
        }
        // Epochs 0 to 3 are arc 0, 5 to 7 arc 1 (4 is untracked), and 8 onward arc 2, since the
        // slip at 8 starts it.
        const int arc = i < 4 ? 0 : i < 8 ? 1 : 2;
        auto signal = Tracked(key, 40);
        signal.codeMinusPhaseM = ambiguities[arc] + 0.01 * i;
        signal.slip = life[i] == 's';
        history.Append(EpochOf(kStart + i, {signal}));
    }
    const auto buckets =
        history.SignalSeries(key, SignalQuantity::kCodeMinusPhaseM, kStart, kStart + 11, 100);
    // Each arc is measured from its own first value: epoch 7 is 0.02 after epoch 5, and epoch 8,
    // the slip, is 0 again though its raw value is about 23e6.
    const std::vector<double> expected = {0, 0.01, 0.02, 0.03, 0, 0.01, 0.02, 0, 0.01, 0.02};
    ASSERT_EQ(buckets.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(buckets[i].mean, expected[i], 1e-4) << i;
}

TEST(ReceiverHistoryTest, SatellitesRiseAndSetWithTheirTracks) {
    ReceiverHistory history;
    // Satellite 1 from 0 to 99 s, satellite 2 from 50 to 149 s, its azimuth crossing north.
    for (int i = 0; i < 150; ++i) {
        HistoryEpoch epoch;
        epoch.time = kStart + i;
        if (i < 100) {
            epoch.satellites.push_back(Place(1, 90, float(10 + i * 0.1)));
            epoch.signals.push_back(Tracked(Signal(1), 35));
            epoch.signals.push_back(Tracked(Signal(1, "2W"), 38));
        }
        if (i >= 50) {
            // The azimuth starts at 350 and gains 0.2° a second, so it reaches 360 at 100 s, wraps
            // to 0 and ends at 9.8; a plain mean of 355 and 5 would give 180.
            epoch.satellites.push_back(Place(2, float(std::fmod(350 + (i - 50) * 0.2, 360.0)), 45));
            epoch.signals.push_back(Tracked(Signal(2), 44));
        }
        history.Append(epoch);
    }
    using Keys = std::vector<HistorySatelliteKey>;
    const HistorySatelliteKey one{GnssSystem::kGps, 1}, two{GnssSystem::kGps, 2};
    // Satellite 1 alone before 50 s, both from 50 to 99 s, satellite 2 alone from 100 s.
    EXPECT_EQ(history.Satellites(kStart, kStart + 40), Keys{one});
    EXPECT_EQ(history.Satellites(kStart + 60, kStart + 70), (Keys{one, two}));
    EXPECT_EQ(history.Satellites(kStart + 120, kStart + 149), Keys{two});
    EXPECT_EQ(history.Signals(kStart + 120, kStart + 149), std::vector<HistorySignalKey>{Signal(2)});
    EXPECT_EQ(history.Signals(kStart, kStart + 10),
              (std::vector<HistorySignalKey>{Signal(1), Signal(1, "2W")}));

    const auto track = history.SatelliteTrack(one, kStart, kStart + 149, 10);
    ASSERT_FALSE(track.empty());
    EXPECT_LE(track.size(), 10u);
    EXPECT_GE(track.front().time, kStart);
    EXPECT_LE(track.back().time, kStart + 99);
    EXPECT_NEAR(track.back().elevationDeg, 10 + 99 * 0.1, 1e-3);
    for (const auto& sample : track) {
        // Each satellite's C/N0 in the track is its strongest signal's, here 38 from 2W over 35
        // from 1C.
        EXPECT_EQ(sample.cn0DbHz, 38.0f);  // the stronger of its two signals
        EXPECT_EQ(sample.azimuthDeg, 90.0f);
    }
    // An azimuth that wraps past north is a place, never averaged into the south.
    for (const auto& sample : history.SatelliteTrack(two, kStart, kStart + 149, 7))
        EXPECT_TRUE(sample.azimuthDeg >= 350 || sample.azimuthDeg <= 10) << sample.azimuthDeg;
}

TEST(ReceiverHistoryTest, GapsLeaveNoBucketsAndLongOnesForgetWhatIsOlderThanADay) {
    ReceiverHistory history;
    const HistorySignalKey early = Signal(1), late = Signal(2);
    for (int i = 0; i < 100; ++i) history.Append(EpochOf(kStart + i, {Tracked(early, 40)}));
    // Three hours without a word from the receiver, then the same signal again.
    for (int i = 0; i < 100; ++i) history.Append(EpochOf(kStart + 3 * 3600 + i, {Tracked(early, 41)}));
    const auto buckets =
        history.SignalSeries(early, SignalQuantity::kCn0DbHz, kStart, kStart + 4 * 3600, 400);
    // A bucket may not bridge the three silent hours; the 64 s slack allows for a bucket's width
    // on either side.
    for (const auto& bucket : buckets)
        EXPECT_TRUE(bucket.end <= kStart + 100 + 64 || bucket.start >= kStart + 3 * 3600 - 64)
            << bucket.start;
    // A silence of the whole receiver is no loss of lock: no epoch came in that lacked the signal.
    EXPECT_TRUE(history.SignalEvents(early, kStart, kStart + 4 * 3600, 10).empty());
    EXPECT_EQ(*history.First(), kStart);

    // Two days later: what came before is older than the day kept.
    const HistoryTime later = kStart + 2 * 86400.0;
    for (int i = 0; i < 100; ++i) history.Append(EpochOf(later + i, {Tracked(late, 30)}));
    // After two days, signal 1 is older than the day kept and is no longer listed.
    EXPECT_EQ(history.Signals(0, later + 100), std::vector<HistorySignalKey>{late});
    EXPECT_TRUE(history.SignalSeries(early, SignalQuantity::kCn0DbHz, kStart, later + 100, 100).empty());
    EXPECT_GE(*history.First(), later + 99 - 86400.0);
    EXPECT_EQ(*history.Last(), later + 99);
    // What was forgotten gave its memory back.
    ReceiverHistory onlyLater;
    for (int i = 0; i < 100; ++i) onlyLater.Append(EpochOf(later + i, {Tracked(late, 30)}));
    // Memory must equal that of a history given only the later epochs, so dropped data leaves
    // nothing behind.
    EXPECT_EQ(history.MemoryBytes(), onlyLater.MemoryBytes());
}

TEST(ReceiverHistoryTest, ADayIsKeptAndOlderDataThins) {
    ReceiverHistory history;
    const HistorySignalKey key = Signal(6);
    // Twenty-six hours at 1 Hz, two more than the day kept.
    for (int i = 0; i < 26 * 3600; ++i) history.Append(EpochOf(kStart + i, {Tracked(key, float(i % 50))}));
    const HistoryTime last = *history.Last();
    // First is exactly a day before Last.
    EXPECT_EQ(*history.First(), last - 86400.0);
    const auto buckets = history.SignalSeries(key, SignalQuantity::kCn0DbHz, kStart, last, 2000);
    ASSERT_FALSE(buckets.empty());
    // The first bucket starts within 128 s before and 64 s after that day's start.
    EXPECT_GE(buckets.front().start, last - 86400.0 - 128);
    EXPECT_LE(buckets.front().start, last - 86400.0 + 64);
}

TEST(ReceiverHistoryTest, EpochsOutOfOrderAreDroppedAndClearForgetsEverything) {
    ReceiverHistory history;
    const HistorySignalKey key = Signal(8);
    // Of the first three epochs only the first is kept: a repeat of its time and an earlier time
    // are both dropped, and so is a time that is not a number.
    history.Append(EpochOf(kStart + 10, {Tracked(key, 40)}));
    history.Append(EpochOf(kStart + 10, {Tracked(key, 10)}));
    history.Append(EpochOf(kStart + 5, {Tracked(key, 10)}));
    HistoryEpoch bad = EpochOf(std::nan(""), {Tracked(key, 10)});
    history.Append(bad);
    auto buckets = history.SignalSeries(key, SignalQuantity::kCn0DbHz, kStart, kStart + 20, 20);
    ASSERT_EQ(buckets.size(), 1u);
    EXPECT_EQ(buckets[0].count, 1u);
    EXPECT_EQ(buckets[0].min, 40.0f);

    const size_t emptyBytes = ReceiverHistory().MemoryBytes();
    history.Clear();
    EXPECT_FALSE(history.First());
    EXPECT_FALSE(history.Last());
    EXPECT_TRUE(history.Signals(0, kStart + 100).empty());
    EXPECT_FALSE(history.Reference());
    EXPECT_EQ(history.MemoryBytes(), emptyBytes);
    // A new input may start earlier than the last.
    history.Append(EpochOf(kStart + 1, {Tracked(key, 20)}));
    EXPECT_EQ(*history.First(), kStart + 1);
}

TEST(ReceiverHistoryTest, ValuesOutOfRangeAreLeftOut) {
    ReceiverHistory history;
    const HistorySignalKey key = Signal(8);
    // Not a number, infinity, -1 and 1000 are all left out; only the 33 at 4 s is counted.
    const float bad[] = {std::nanf(""), INFINITY, -1, 1000};
    for (int i = 0; i < 4; ++i) history.Append(EpochOf(kStart + i, {Tracked(key, bad[i])}));
    history.Append(EpochOf(kStart + 4, {Tracked(key, 33)}));
    const auto buckets = history.SignalSeries(key, SignalQuantity::kCn0DbHz, kStart, kStart + 5, 1);
    ASSERT_EQ(buckets.size(), 1u);
    EXPECT_EQ(buckets[0].count, 1u);
    EXPECT_EQ(buckets[0].mean, 33.0f);
}

HistoryEpoch::Fix FixAt(double latitude, double longitude, double height, SolutionKind kind) {
    HistoryEpoch::Fix fix;
    fix.latitudeDeg = latitude;
    fix.longitudeDeg = longitude;
    fix.heightM = height;
    fix.kind = kind;
    return fix;
}

// About 111 km per degree of latitude, 111 cos(latitude) km per degree of longitude.
constexpr double kMetresPerDegree = 111'132.0;

TEST(ReceiverHistoryTest, FixesAreEastNorthUpFromTheFirstFixOrTheBase) {
    ReceiverHistory history;
    const double lat = 35.0, lon = 139.0;
    for (int i = 0; i < 10; ++i) {
        HistoryEpoch epoch = EpochOf(kStart + i, {});
        // One metre north per second, up by 0.5 m, the kind improving at 5 s.
        epoch.fix = FixAt(lat + i / kMetresPerDegree, lon, 50 + 0.5 * i,
                          i < 5 ? SolutionKind::kRtkFloat : SolutionKind::kRtkFixed);
        epoch.fix->hdop = 0.8f + 0.1f * i;
        epoch.fix->satellitesUsed = 12;
        // GLONASS alternates 4, 5, 4, 5, so its series over the ten epochs has min 4 and max 5.
        epoch.fix->usedPerSystem = {{GnssSystem::kGps, 8}, {GnssSystem::kGlonass, 4 + i % 2}};
        history.Append(epoch);
    }
    // With no base set, the first fix becomes the reference and is marked as not a base position.
    ASSERT_TRUE(history.Reference());
    EXPECT_FALSE(history.Reference()->isBasePosition);
    EXPECT_DOUBLE_EQ(history.Reference()->latitudeDeg, lat);

    const auto samples = history.FixSamples(kStart, kStart + 9, 10);
    ASSERT_EQ(samples.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR(samples[size_t(i)].northM, i, 0.05) << i;
        EXPECT_NEAR(samples[size_t(i)].eastM, 0, 0.01) << i;
        EXPECT_NEAR(samples[size_t(i)].upM, 0.5 * i, 0.01) << i;
        EXPECT_EQ(samples[size_t(i)].kind, i < 5 ? SolutionKind::kRtkFloat : SolutionKind::kRtkFixed);
    }
    const auto hdop = history.FixSeries(FixQuantity::kHdop, kStart, kStart + 9, 1);
    ASSERT_EQ(hdop.size(), 1u);
    EXPECT_NEAR(hdop[0].min, 0.8, 1e-6);
    EXPECT_NEAR(hdop[0].max, 1.7, 1e-6);
    const auto glonass = history.SatellitesUsedSeries(GnssSystem::kGlonass, kStart, kStart + 9, 1);
    ASSERT_EQ(glonass.size(), 1u);
    EXPECT_EQ(glonass[0].min, 4);
    EXPECT_EQ(glonass[0].max, 5);
    // No Galileo count and no VDOP were ever given, so both series are empty rather than zero.
    EXPECT_TRUE(history.SatellitesUsedSeries(GnssSystem::kGalileo, kStart, kStart + 9, 1).empty());
    EXPECT_TRUE(history.FixSeries(FixQuantity::kVdop, kStart, kStart + 9, 10).empty());

    // A base 100 m south and 50 m west: the same fixes are 100 m further north and 50 m east of it.
    HistoryReference base{lat - 100 / kMetresPerDegree,
                          lon - 50 / (kMetresPerDegree * std::cos(lat * std::numbers::pi / 180)), 50, true};
    history.SetReference(base);
    EXPECT_TRUE(history.Reference()->isBasePosition);
    const auto moved = history.FixSamples(kStart, kStart + 9, 10);
    ASSERT_EQ(moved.size(), 10u);
    EXPECT_NEAR(moved[0].northM, 100, 0.5);
    EXPECT_NEAR(moved[0].eastM, 50, 0.5);
    // The north series over the ten epochs runs from 100 m at the first fix to 109 m at the last.
    const auto north = history.FixSeries(FixQuantity::kNorthM, kStart, kStart + 9, 1);
    ASSERT_EQ(north.size(), 1u);
    EXPECT_NEAR(north[0].min, 100, 0.5);
    EXPECT_NEAR(north[0].max, 109, 0.5);
}

// A base set before any fix stays the origin: the first fix does not replace it. The fix lies 3 m
// north and 2 m above the base's height of 0.
TEST(ReceiverHistoryTest, ABaseSetBeforeTheFirstFixIsTheOrigin) {
    ReceiverHistory history;
    history.SetReference({10, 20, 0, true});
    HistoryEpoch epoch = EpochOf(kStart, {});
    epoch.fix = FixAt(10 + 3 / kMetresPerDegree, 20, 2, SolutionKind::kAutonomous);
    history.Append(epoch);
    const auto samples = history.FixSamples(kStart, kStart + 1, 1);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_NEAR(samples[0].northM, 3, 0.05);
    EXPECT_NEAR(samples[0].upM, 2, 0.01);
}

}  // namespace

// Signals and satellites come in a different order from epoch to epoch, yet each must keep only
// its own values.
TEST(ReceiverHistoryTest, EachSignalAndSatelliteKeepsItsOwnValuesWhateverTheOrderTheEpochsNameThemIn) {
    // Epochs name their signals and satellites in the order of the epoch before, or another one,
    // one twice, with some gone for a while and back, across a gap of more than a day.
    const std::vector<int> prns = {3, 7, 11, 19, 23, 31};
    const auto cn0 = [](int prn, int second) { return float(20 + prn + second % 7); };
    const auto azimuth = [](int prn, int second) { return float((prn * 37 + second) % 360); };
    ReceiverHistory history;
    std::mt19937 random(7);
    std::vector<int> order = prns;
    std::map<int, std::vector<std::pair<HistoryTime, float>>> expectedCn0, expectedAzimuth;
    const auto run = [&](HistoryTime start, int seconds) {
        for (int second = 0; second < seconds; ++second) {
            // Mostly the order before, now and then shuffled or one signal swapped with the next.
            if (second % 13 == 5) std::shuffle(order.begin(), order.end(), random);
            if (second % 17 == 9) std::swap(order[1], order[2]);
            HistoryEpoch epoch = EpochOf(start + second, {});
            for (int prn : order) {
                // PRN 11 is missing for 5 seconds of every 20 and PRN 23 every ninth second, so
                // they leave and come back.
                if ((prn == 11 && second % 20 < 5) || (prn == 23 && second % 9 == 0)) continue;
                epoch.signals.push_back(Tracked(Signal(prn), cn0(prn, second)));
                epoch.signals.push_back(Tracked(Signal(prn, "2W"), cn0(prn, second) - 5));
                epoch.satellites.push_back(Place(prn, azimuth(prn, second), 45));
                expectedCn0[prn].emplace_back(start + second, cn0(prn, second));
                expectedAzimuth[prn].emplace_back(start + second, azimuth(prn, second));
            }
            // The same signal twice: the first is the epoch's.
            if (second % 11 == 3 && !epoch.signals.empty()) epoch.signals.push_back(epoch.signals.front());
            history.Append(epoch);
        }
    };
    run(kStart, 300);
    // Two days on, the first run is older than the day kept; the expected maps are cleared so only
    // the second run is compared.
    const HistoryTime later = kStart + 2 * 24 * 3600;
    expectedCn0.clear();
    expectedAzimuth.clear();
    run(later, 300);

    for (int prn : prns) {
        SCOPED_TRACE(testing::Message() << "PRN " << prn);
        const std::vector<HistoryBucket> l1 =
            history.SignalSeries(Signal(prn), SignalQuantity::kCn0DbHz, later, later + 299, 300);
        const std::vector<HistoryBucket> l2 =
            history.SignalSeries(Signal(prn, "2W"), SignalQuantity::kCn0DbHz, later, later + 299, 300);
        const auto& expected = expectedCn0[prn];
        ASSERT_EQ(l1.size(), expected.size());
        ASSERT_EQ(l2.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(l1[i].start, expected[i].first);
            EXPECT_EQ(l1[i].mean, expected[i].second) << i;
            EXPECT_EQ(l1[i].count, 1u) << i;
            EXPECT_EQ(l2[i].mean, expected[i].second - 5) << i;
        }
        const std::vector<HistorySkySample> track =
            history.SatelliteTrack({GnssSystem::kGps, prn}, later, later + 299, 300);
        const auto& azimuths = expectedAzimuth[prn];
        ASSERT_EQ(track.size(), azimuths.size());
        for (size_t i = 0; i < azimuths.size(); ++i) {
            EXPECT_EQ(track[i].time, azimuths[i].first);
            EXPECT_EQ(track[i].azimuthDeg, azimuths[i].second) << i;
            // The track's C/N0 equals the 1C value, since 2W is always 5 lower.
            EXPECT_EQ(track[i].cn0DbHz, expectedCn0[prn][i].second) << i;
        }
    }
}

// A time's bucket at each level is the floor of the time over the level's width, whatever side of
// a bucket's edge it lies on; times before the GPS epoch, or not numbers, are in the first.
TEST(HistoryPyramidTest, ATimeFallsInTheBucketItsWidthDividesItInto) {
    using Pyramid = HistoryPyramid<HistorySkyCell>;
    // Whole numbers, points just below and on bucket edges, huge values, and a value past the
    // largest index.
    std::vector<double> times = {0.0, 0.5, 1.0, 3.999999, 4.0, 63.0, 64.0, 1391335231.05, 4294967295.0 * 64,
                                 1e300};
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) times.push_back(std::uniform_real_distribution<double>(0, 2e9)(random));
    for (int l = 0; l < kHistoryLevelCount; ++l) {
        const double width = kHistoryLevels[size_t(l)].widthS;
        for (const double time : times) {
            // Each time is tried together with its nearest doubles below and above.
            for (const double near : {std::nextafter(time, 0.0), time, std::nextafter(time, 1e308)}) {
                const double quotient = std::floor(near / width);
                // Indices saturate at UINT32_MAX rather than wrapping.
                const uint32_t expected = quotient >= double(UINT32_MAX) ? UINT32_MAX : uint32_t(quotient);
                EXPECT_EQ(Pyramid::IndexOf(near, l), expected) << near << " at level " << l;
            }
            // The double just below a bucket's lower edge must be one bucket lower; this is
            // skipped at 0 and where the index saturates.
            const double edge = std::floor(time / width) * width;
            if (edge > 0 && edge / width < double(UINT32_MAX)) {
                EXPECT_EQ(Pyramid::IndexOf(std::nextafter(edge, 0.0), l) + 1, Pyramid::IndexOf(edge, l)) << edge;
            }
        }
        // Negative times and times that are not numbers go to bucket 0.
        EXPECT_EQ(Pyramid::IndexOf(-0.5, l), 0u);
        EXPECT_EQ(Pyramid::IndexOf(std::nan(""), l), 0u);
    }
}
