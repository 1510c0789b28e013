// The traffic list catching up with its journal.
#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPalette>
#include <QProxyStyle>
#include <QRegion>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QString>
#include <string>
#include <vector>

#include "shell/CPaneTrafficList.h"
#include "shell/PaneJournal.h"
#include "shell/PaneTrafficModel.h"
#include "widgets/ImageListBitmaps.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

std::vector<std::string> ListedLines(const CPaneTrafficList& list) {
    std::vector<std::string> lines;
    for (int i = 0; i < list.RowCount(); ++i) lines.push_back(list.RowText(i).toStdString());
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
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(PumpUntil([&] { return !list.IsBehind(); }));
    ASSERT_EQ(ListedLines(list), JournalLines(journal));
    const QRect shown = list.viewport()->rect();
    EXPECT_TRUE(shown.contains(list.visualRect(list.model()->index(59, 0)))) << list.verticalScrollBar()->value();
    EXPECT_FALSE(shown.intersects(list.visualRect(list.model()->index(0, 0))));
}

TEST(CPaneTrafficList, APausedJournalLeavesNothingToCatchUp) {
    PaneJournal journal(100);
    CPaneTrafficList list(journal, 1);
    journal.ToggleListening();
    list.Follow(journal.Add({0, 0, "paused"}));
    EXPECT_FALSE(list.IsBehind());
    list.CatchUp();
    EXPECT_EQ(list.RowCount(), 0);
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

TEST(PaneTrafficModel, RowsAreAsWideAsTheWidestTextKeptBesideTheChrome) {
    const CImageListEx images(ImageListBitmaps::kTrafficBitmap, ImageListBitmaps::kImageSize,
                              ImageListBitmaps::kImageSize, 0, 0, ImageListBitmaps::kMaskColor);
    // Ten pixels a character.
    PaneTrafficModel model(images, [](const QString& text) { return 10.0 * double(text.size()); });
    const std::vector<PaneJournal::Line> first = {{1, 2, "abc"}, {3, 4, "abcdefgh"}, {1, 2, "ab"}};
    model.Update(0, first.begin(), first.end());
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(1).data().toString(), QStringLiteral("abcdefgh"));
    EXPECT_FALSE(model.index(1).data(Qt::DecorationRole).value<QIcon>().isNull());
    // No size of its own until the list tells what a row takes beside its text.
    EXPECT_FALSE(model.index(0).data(Qt::SizeHintRole).isValid());
    model.SetRowChrome(QSize(25, 18));
    EXPECT_EQ(model.index(0).data(Qt::SizeHintRole).toSize(), QSize(25 + 80, 18));
    EXPECT_EQ(model.index(2).data(Qt::SizeHintRole).toSize(), QSize(25 + 80, 18));
    // The widest row goes: the next widest counts.
    const std::vector<PaneJournal::Line> next = {{1, 2, "abcd"}};
    model.Update(2, next.begin(), next.end());
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(0).data().toString(), QStringLiteral("ab"));
    EXPECT_EQ(model.index(0).data(Qt::SizeHintRole).toSize(), QSize(25 + 40, 18));
    // Text from the receiver stays plain: nothing in it is markup or ends it early.
    const std::vector<PaneJournal::Line> plain = {{1, 2, std::string("<b>x\0y", 6)}};
    model.Update(0, plain.begin(), plain.end());
    EXPECT_EQ(model.index(2).data().toString(), QString::fromLatin1("<b>x\0y", 6));
    model.Clear();
    EXPECT_EQ(model.rowCount(), 0);
}

class CPaneTrafficListScrolling : public testing::Test {
  protected:
    CPaneTrafficListScrolling() : journal(200), list(journal, 1) {
        list.resize(300, 120);
        list.show();
    }
    void Add(const std::string& text) { list.Follow(journal.Add({0, 0, text})); }
    void AddMany(int count, const char* prefix) {
        for (int i = 0; i < count; ++i) Add(prefix + std::to_string(next++));
    }

    PaneJournal journal;
    CPaneTrafficList list;
    int next = 0;
};

TEST_F(CPaneTrafficListScrolling, AListScrolledBackKeepsItsLinesInViewAsLinesCome) {
    AddMany(150, "line ");
    list.CatchUp();
    QScrollBar* bar = list.verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const QModelIndex top = list.indexAt(QPoint(1, 1));
    ASSERT_TRUE(top.isValid());
    const QString topText = top.data().toString();
    // Lines come and, past the journal's limit, the oldest go.
    AddMany(80, "line ");
    list.CatchUp();
    EXPECT_EQ(ListedLines(list), JournalLines(journal));
    EXPECT_LT(bar->value(), bar->maximum());
    EXPECT_EQ(list.indexAt(QPoint(1, 1)).data().toString(), topText);
    // Back at the end, it follows the newest line again.
    bar->setValue(bar->maximum());
    AddMany(5, "line ");
    list.CatchUp();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(CPaneTrafficListScrolling, ALongLineIsShownWholeWhereverItIs) {
    Add("short");
    const std::string longLine = "$GPGSV,3,1,12,03,05,060,45,12,25,300,35,29,10,170,32,31,40,110,44*7A, 70 bytes";
    Add(longLine);
    Add("short again");
    list.CatchUp();
    const QRect row = list.visualRect(list.model()->index(1, 0));
    EXPECT_GE(row.width(),
              QFontMetrics(list.font()).horizontalAdvance(QString::fromStdString(longLine)) + list.iconSize().width());
    // The list scrolls across to the line's end.
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
}

// A full list following its newest line: as many lines come as go, and its rows grow and shrink
// with the widest line kept while it stays at the end.
TEST_F(CPaneTrafficListScrolling, AFullListFollowingTheNewestLineSizesItsRowsToTheWidestKept) {
    AddMany(250, "line ");
    list.CatchUp();
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());
    const int rowsBefore = list.RowCount();
    const int narrowWidth = list.visualRect(list.model()->index(0, 0)).width();
    const std::string longLine(120, 'W');
    Add(longLine);
    AddMany(4, "line ");
    list.CatchUp();
    ASSERT_EQ(ListedLines(list), JournalLines(journal));
    EXPECT_EQ(list.RowCount(), rowsBefore);
    EXPECT_EQ(bar->value(), bar->maximum());
    const QModelIndex newest = list.model()->index(list.RowCount() - 1, 0);
    EXPECT_TRUE(list.viewport()->rect().intersects(list.visualRect(newest)));
    EXPECT_GE(list.visualRect(newest).width(),
              QFontMetrics(list.font()).horizontalAdvance(QString::fromStdString(longLine)) + list.iconSize().width());
    EXPECT_GT(list.horizontalScrollBar()->maximum(), 0);
    // The long line goes: the rows are as narrow as before.
    AddMany(220, "line ");
    list.CatchUp();
    ASSERT_EQ(ListedLines(list), JournalLines(journal));
    EXPECT_EQ(list.visualRect(list.model()->index(0, 0)).width(), narrowWidth);
    EXPECT_EQ(bar->value(), bar->maximum());
}

// A full list following its newest line shows the new lines: the rows that took them are painted
// again, though nothing is laid out again.
TEST_F(CPaneTrafficListScrolling, AFullListFollowingTheNewestLinePaintsTheRowsThatTookNewLines) {
    AddMany(250, "line ");
    list.CatchUp();
    struct PaintedRegion : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } painted;
    list.viewport()->installEventFilter(&painted);
    // What was laid out before is on screen first.
    ASSERT_TRUE(PumpUntil([&] { return painted.region.contains(list.viewport()->rect()); }));
    painted.region = QRegion();
    list.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    const int rowsBefore = list.RowCount();
    AddMany(3, "line ");
    list.CatchUp();
    ASSERT_EQ(list.RowCount(), rowsBefore);
    ASSERT_EQ(ListedLines(list), JournalLines(journal));
    const QModelIndex newest = list.model()->index(list.RowCount() - 1, 0);
    const QRect newestRow = list.visualRect(newest).intersected(list.viewport()->rect());
    ASSERT_FALSE(newestRow.isEmpty());
    EXPECT_TRUE(PumpUntil([&] { return painted.region.contains(newestRow); }));
    list.viewport()->removeEventFilter(&painted);
}

// A list following its newest line goes on following it in another font, larger or smaller.
TEST_F(CPaneTrafficListScrolling, AListFollowingTheNewestLineFollowsItInAnotherFont) {
    AddMany(250, "line ");
    list.CatchUp();
    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_EQ(bar->value(), bar->maximum());
    for (const int change : {+6, -8}) {
        QFont font = list.font();
        font.setPointSize(font.pointSize() + change);
        list.setFont(font);
        AddMany(3, "line ");
        list.CatchUp();
        ASSERT_EQ(ListedLines(list), JournalLines(journal));
        EXPECT_TRUE(PumpUntil([&] { return bar->value() == bar->maximum(); })) << change;
        const QModelIndex newest = list.model()->index(list.RowCount() - 1, 0);
        EXPECT_TRUE(list.viewport()->rect().contains(list.visualRect(newest))) << change;
    }
}

// The row the user selected, and the one with the keyboard focus, keep their lines as lines come
// and go.
TEST_F(CPaneTrafficListScrolling, MarkedRowsKeepTheirLinesAsTheListFollows) {
    AddMany(250, "line ");
    list.CatchUp();
    const QModelIndex selected = list.model()->index(150, 0);
    for (const bool current : {false, true}) {
        if (current)
            list.selectionModel()->setCurrentIndex(selected, QItemSelectionModel::ClearAndSelect);
        else
            list.selectionModel()->select(selected, QItemSelectionModel::ClearAndSelect);
        const QString text = list.selectionModel()->selectedIndexes().value(0).data().toString();
        ASSERT_FALSE(text.isEmpty());
        AddMany(10, "line ");
        list.CatchUp();
        ASSERT_EQ(ListedLines(list), JournalLines(journal));
        const QModelIndexList marked = list.selectionModel()->selectedIndexes();
        ASSERT_EQ(marked.size(), 1) << current;
        EXPECT_EQ(marked[0].data().toString(), text) << current;
        if (current) {
            EXPECT_EQ(list.CurrentText(), text);
        }
    }
}

// Counts the item rows the style is asked to paint.
class ItemPaintCountingStyle : public QProxyStyle {
  public:
    ItemPaintCountingStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    mutable int itemPaints = 0;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_ItemViewItem) ++itemPaints;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

class CPaneTrafficListPainting : public testing::Test {
  protected:
    CPaneTrafficListPainting() : journal(100), list(journal, 1) {
        list.setStyle(&style);
        list.resize(420, 200);
        // Away from the pointer: the row under it is marked.
        list.move(QCursor::pos() + QPoint(100, 100));
        list.show();
        list.activateWindow();
    }
    QImage Drawn() {
        list.viewport()->repaint();
        return list.viewport()->grab().toImage();
    }

    ItemPaintCountingStyle style;
    PaneJournal journal;
    CPaneTrafficList list;
};

// Every kind of row the panes list looks exactly as the style draws it: plain rows from their kept
// text, and the others (marked, or with characters the fast path leaves to the style) by the style.
TEST_F(CPaneTrafficListPainting, RowsLookExactlyAsTheStyleDrawsThem) {
    const std::vector<PaneJournal::Line> lines = {
        {0, 0, "$GNVTG, 34 bytes - 07:35:02"},
        {1, 1, "[OUTPUT]NMEAZDA,ONTIME,0.05"},
        {2, 2, "AVATAR To Wa Yo fj 'quoted' {braces} |_|"},
        {0, 0, "caf\xE9 25\xB0" "C"},
        {1, 1, "tab\there"},
        {0, 0, ""},
        {2, 2, "the row with the keyboard focus"},
    };
    for (const auto& line : lines) list.Follow(journal.Add(line));
    list.CatchUp();
    list.setFocus();
    list.setCurrentIndex(list.model()->index(6, 0));
    ASSERT_TRUE(PumpUntil([&] { return list.hasFocus(); }));
    for (const bool selected : {false, true}) {
        if (selected) list.selectionModel()->select(list.model()->index(1, 0), QItemSelectionModel::Select);
        const QImage light = Drawn();
        QAbstractItemDelegate* own = list.itemDelegate();
        QStyledItemDelegate styled;
        list.setItemDelegate(&styled);
        const QImage byStyle = Drawn();
        list.setItemDelegate(own);
        EXPECT_EQ(light, byStyle) << "selected " << selected;
    }
}

// Rows keep their look as the list goes on: texts painted before, new texts, another font.
TEST_F(CPaneTrafficListPainting, RowsPaintedAgainLookAsTheStyleDrawsThem) {
    const auto matchesTheStyle = [this](const char* when) {
        const QImage light = Drawn();
        // Rows are drawn: their text stands out from the background right of them.
        int marked = 0;
        for (int y = 0; y < light.height(); ++y)
            for (int x = 0; x < light.width() / 2; ++x) marked += light.pixel(x, y) != light.pixel(light.width() - 1, y);
        EXPECT_GT(marked, 200) << when;
        QAbstractItemDelegate* own = list.itemDelegate();
        QStyledItemDelegate styled;
        list.setItemDelegate(&styled);
        const QImage byStyle = Drawn();
        list.setItemDelegate(own);
        EXPECT_EQ(light, byStyle) << when;
    };
    const auto add = [this](int from, int count) {
        for (int i = from; i < from + count; ++i)
            list.Follow(journal.Add({i % 3, i % 3, "$GPGSV, " + std::to_string(30 + i) + " bytes - 10:33:07"}));
        list.CatchUp();
    };
    list.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    add(0, 8);
    matchesTheStyle("first rows");
    // The same texts again, among new ones, one below the other in other places.
    add(4, 8);
    matchesTheStyle("texts painted before, moved");
    add(100, 8);
    matchesTheStyle("new texts");
    QFont larger = list.font();
    larger.setPointSize(larger.pointSize() + 5);
    list.setFont(larger);
    matchesTheStyle("a larger font");
    add(4, 8);
    matchesTheStyle("texts painted before in the smaller font");
    QPalette colours = list.palette();
    colours.setColor(QPalette::Base, QColor(0xFF, 0xF0, 0xC0));
    colours.setColor(QPalette::Text, QColor(0x20, 0x30, 0x90));
    list.setPalette(colours);
    matchesTheStyle("other colours");
    list.setEnabled(false);
    matchesTheStyle("disabled");
}

TEST_F(CPaneTrafficListPainting, PlainRowsAreNotLaidOutByTheStyleAtEachPaint) {
    for (int i = 0; i < 12; ++i) list.Follow(journal.Add({0, 0, "$GPGGA line " + std::to_string(i)}));
    list.CatchUp();
    list.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    Drawn();
    style.itemPaints = 0;
    Drawn();
    // Nothing is selected and the list has no current row: every row shown is plain.
    EXPECT_EQ(style.itemPaints, 0);
    list.selectionModel()->select(list.model()->index(11, 0), QItemSelectionModel::Select);
    style.itemPaints = 0;
    Drawn();
    EXPECT_EQ(style.itemPaints, 1);
}

}  // namespace
