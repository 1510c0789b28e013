#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "platform/ObserverList.h"
#include "tests/support/CountedOperatorNew.h"

namespace {

// Writes its name to the log when told, then runs what it was given to do, if anything.
struct NamedObserver {
    char name;
    std::string* log;
    std::function<void()> onTold;
};

std::string TellAll(const ObserverList<NamedObserver>& list, std::string& log) {
    log.clear();
    list.Tell([](NamedObserver& observer) {
        *observer.log += observer.name;
        if (observer.onTold) observer.onTold();
    });
    return log;
}

TEST(ObserverList, TellsInTheOrderAddedAndOnceWhenAddedTwice) {
    std::string log;
    NamedObserver a{'a', &log, {}}, b{'b', &log, {}}, c{'c', &log, {}};
    ObserverList<NamedObserver> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    list.Add(&c);
    EXPECT_EQ(TellAll(list, log), "abc");
    list.Remove(&b);
    EXPECT_EQ(TellAll(list, log), "ac");
}

TEST(ObserverList, OneRemovedDuringATellingIsNotToldAgainAndTheOthersAre) {
    const struct {
        const char* what;
        char removedBy;
        char removed;
        const char* told;
    } kCases[] = {
        {"a later one removed by an earlier", 'a', 'c', "abd"},
        {"an earlier one removed by a later", 'c', 'a', "abcd"},
        {"one removing itself", 'b', 'b', "abcd"},
        {"the last removed by the first", 'a', 'd', "abc"},
    };
    for (const auto& c : kCases) {
        std::string log;
        NamedObserver observers[] = {{'a', &log, {}}, {'b', &log, {}}, {'c', &log, {}}, {'d', &log, {}}};
        ObserverList<NamedObserver> list;
        for (NamedObserver& observer : observers) list.Add(&observer);
        NamedObserver& removed = observers[c.removed - 'a'];
        observers[c.removedBy - 'a'].onTold = [&] { list.Remove(&removed); };
        EXPECT_EQ(TellAll(list, log), c.told) << c.what;
        observers[c.removedBy - 'a'].onTold = nullptr;
        std::string after;
        for (char name : std::string("abcd"))
            if (name != c.removed) after += name;
        EXPECT_EQ(TellAll(list, log), after) << c.what;
        // Added again, it is told again, last.
        list.Add(&removed);
        EXPECT_EQ(TellAll(list, log), after + c.removed) << c.what;
    }
}

TEST(ObserverList, OneAddedDuringATellingIsToldFromTheNextOn) {
    std::string log;
    NamedObserver a{'a', &log, {}}, b{'b', &log, {}}, late{'x', &log, {}};
    ObserverList<NamedObserver> list;
    list.Add(&a);
    list.Add(&b);
    a.onTold = [&] { list.Add(&late); };
    EXPECT_EQ(TellAll(list, log), "ab");
    a.onTold = nullptr;
    EXPECT_EQ(TellAll(list, log), "abx");
}

TEST(ObserverList, ATellingWithinATellingSkipsTheRemovedOnesInBoth) {
    std::string inner;
    std::string log;
    NamedObserver a{'a', &log, {}}, b{'b', &log, {}}, c{'c', &log, {}};
    ObserverList<NamedObserver> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    bool nested = false;
    a.onTold = [&] {
        if (nested) return;
        nested = true;
        list.Remove(&c);
        list.Tell([&](NamedObserver& observer) { inner += observer.name; });
        list.Remove(&b);
    };
    EXPECT_EQ(TellAll(list, log), "a");
    EXPECT_EQ(inner, "ab");
    a.onTold = nullptr;
    EXPECT_EQ(TellAll(list, log), "a");
}

TEST(ObserverList, AnObserverThatThrowsLeavesTheListAsItsTellingLeftIt) {
    std::string log;
    NamedObserver a{'a', &log, {}}, b{'b', &log, {}}, c{'c', &log, {}};
    ObserverList<NamedObserver> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    a.onTold = [&] {
        list.Remove(&c);
        throw std::runtime_error("observer failed");
    };
    EXPECT_THROW(TellAll(list, log), std::runtime_error);
    a.onTold = nullptr;
    EXPECT_EQ(TellAll(list, log), "ab");
    // Removing and adding after the failed telling keeps no empty place and loses no one.
    list.Remove(&a);
    list.Add(&c);
    list.Add(&a);
    EXPECT_EQ(TellAll(list, log), "bca");
}

TEST(ObserverList, ATellingAllocatesNothing) {
    std::string log;
    log.reserve(16);
    NamedObserver observers[] = {{'a', &log, {}}, {'b', &log, {}}, {'c', &log, {}}, {'d', &log, {}}};
    ObserverList<NamedObserver> list;
    for (NamedObserver& observer : observers) list.Add(&observer);
    // One leaves during the telling too.
    observers[1].onTold = [&] { list.Remove(&observers[2]); };
    const uint64_t before = gProgramAllocations;
    TellAll(list, log);
    const uint64_t allocations = gProgramAllocations - before;
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(log, "abd");
}

}  // namespace
