// The traffic list catching up with its journal.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <string>
#include <vector>

#include "shell/CPaneTrafficList.h"
#include "shell/PaneJournal.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

std::vector<std::string> ListedLines(const CPaneTrafficList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.count(); ++i) lines.push_back(list.item(i)->text().toStdString());
    return lines;
}

std::vector<std::string> JournalLines(const PaneJournal& journal) {
    std::vector<std::string> lines;
    for (const PaneJournal::Line& line : journal.Lines()) lines.push_back(line.text);
    return lines;
}

TEST(CPaneTrafficList, CatchingUpListsExactlyTheJournal) {
    struct Case {
        const char* name;
        int trimThreshold;
        // Lines added, each batch followed by catching up.
        std::vector<int> batches;
    };
    const Case cases[] = {
        {"below the threshold", 10, {3, 4}},
        {"the batch trims listed lines", 5, {4, 3}},
        {"the batch trims every listed line and some of its own", 5, {6, 20}},
        {"one line at a time", 2, {1, 1, 1, 1, 1}},
        {"threshold 0", 0, {3, 1}},
    };
    for (const Case& c : cases) {
        PaneJournal journal(c.trimThreshold);
        CPaneTrafficList list(journal, 1);
        int next = 0;
        for (int added : c.batches) {
            for (int i = 0; i < added; ++i) list.Follow(journal.Add({0, 0, "line " + std::to_string(next++)}));
            list.CatchUp();
            EXPECT_FALSE(list.IsBehind()) << c.name;
            EXPECT_EQ(ListedLines(list), JournalLines(journal)) << c.name;
        }
    }
}

TEST(CPaneTrafficList, ListsTogetherAfterAPauseAndScrollsToTheNewestLine) {
    PaneJournal journal(200);
    CPaneTrafficList list(journal, 1);
    list.resize(300, 120);
    list.show();
    for (int i = 0; i < 60; ++i) list.Follow(journal.Add({0, 0, "line " + std::to_string(i)}));
    EXPECT_EQ(list.count(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !list.IsBehind(); }));
    ASSERT_EQ(ListedLines(list), JournalLines(journal));
    const QRect shown = list.viewport()->rect();
    EXPECT_TRUE(shown.contains(list.visualItemRect(list.item(59)))) << list.verticalScrollBar()->value();
    EXPECT_FALSE(shown.intersects(list.visualItemRect(list.item(0))));
}

TEST(CPaneTrafficList, APausedJournalLeavesNothingToCatchUp) {
    PaneJournal journal(100);
    CPaneTrafficList list(journal, 1);
    journal.ToggleListening();
    list.Follow(journal.Add({0, 0, "paused"}));
    EXPECT_FALSE(list.IsBehind());
    list.CatchUp();
    EXPECT_EQ(list.count(), 0);
}

TEST(CPaneTrafficList, TheUsersKeyCatchesUpAtOnceAndClearingForgetsTheBacklog) {
    PaneJournal journal(100);
    CPaneTrafficList list(journal, 1);
    list.show();
    list.Follow(journal.Add({0, 0, "waiting"}));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&list, &press);
    EXPECT_EQ(ListedLines(list), std::vector<std::string>{"waiting"});

    list.Follow(journal.Add({0, 0, "cleared"}));
    journal.Clear();
    list.Clear();
    EXPECT_FALSE(list.IsBehind());
    list.Follow(journal.Add({0, 0, "after"}));
    list.CatchUp();
    EXPECT_EQ(ListedLines(list), std::vector<std::string>{"after"});
}

}  // namespace
