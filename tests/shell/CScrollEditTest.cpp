/*
 * Exercises the scrolling text box. AddText either appends or replaces all of the text. When
 * appending, the earlier lines are first cut to the maximum, which is 100 unless set, and the
 * added text is never trimmed. Replacing ignores the maximum. QueueText counts its lines at once
 * but holds the text until a paced flush shows the batch in one change. A flush also happens on a
 * key press, before an append, or when a hidden edit is shown, while replacing drops the queue.
 * The edit ends scrolled to the bottom, and SetFont changes only the family and the height.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <vector>

#include "widgets/CScrollEdit.h"
#include "tests/supportqt/PumpEvents.h"

namespace {

// The edit shows every line end as one line break.
QString Shown(QString text) {
    // CR LF is replaced first so that it becomes one break rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

TEST(CScrollEdit, AppendingTrimsTheEarlierLinesToTheMaximum) {
    struct Case {
        const char* name;
        QString initial;
        int maxLines;
        QString added;
        QString shown;
        int lines;
    };
    // Trimming counts lines before the addition. In the first case, a, b, c, d and the empty line
    // after the last break are cut to c, d and the empty line, which e then fills: four lines. In
    // the fourth case a, b, c is cut to b, c, and the three added lines run past the maximum to
    // five.
    const Case cases[] = {
        {"five lines, maximum three", "a\r\nb\r\nc\r\nd\r\n", 3, "e\r\n", "c\nd\ne\n", 4},
        {"empty edit", "", 3, "x\r\n", "x\n", 2},
        {"at the maximum nothing goes", "a\r\nb", 2, "c", "a\nbc", 2},
        {"counted before the addition", "a\r\nb\r\nc", 2, "d\r\ne\r\nf\r\n", "b\ncd\ne\nf\n", 5},
        {"maximum 0 keeps nothing", "a\r\nb", 0, "c", "c", 1},
        {"LF line ends", "a\nb\nc\n", 2, "d", "c\nd", 2},
    };
    for (const Case& c : cases) {
        CScrollEdit edit;
        edit.AddText(c.initial, false);
        edit.SetMaxLines(c.maxLines);
        edit.AddText(c.added, true);
        EXPECT_EQ(edit.toPlainText(), c.shown) << c.name;
        EXPECT_EQ(edit.GetLineCount(), c.lines) << c.name;
        // The same rule as on plain text.
        const std::string composed =
            ScrollEditText::Compose(c.initial.toStdString(), c.added.toStdString(), true, c.maxLines);
        // Compose works on the raw strings with their CR LF ends, so its result goes through Shown
        // before the comparison.
        EXPECT_EQ(edit.toPlainText(), Shown(QString::fromStdString(composed))) << c.name;
    }
}

TEST(CScrollEdit, KeepsTheLastHundredLinesByDefault) {
    CScrollEdit edit;
    for (int i = 0; i < 150; ++i) edit.AddText(QStringLiteral("L%1\r\n").arg(i), true);
    // 100 earlier lines (the last of them empty) plus the added one.
    EXPECT_EQ(edit.GetLineCount(), 101);
    // Before the last append the edit held the 99 text lines L50 to L148 and an empty line; L149
    // fills that empty line and opens a new one.
    EXPECT_TRUE(edit.toPlainText().startsWith(QStringLiteral("L50\nL51\n")));
    EXPECT_TRUE(edit.toPlainText().endsWith(QStringLiteral("L148\nL149\n")));
}

TEST(CScrollEdit, ReplacingIgnoresTheMaximum) {
    CScrollEdit edit;
    edit.SetMaxLines(1);
    edit.AddText(QStringLiteral("old\r\n"), true);
    // Four lines under a maximum of one all stay, because replacing does not trim.
    edit.AddText(QStringLiteral("1\r\n2\r\n3\r\n4"), false);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("1\n2\n3\n4"));
}

TEST(CScrollEdit, NewMaximumAppliesAtTheNextAppend) {
    CScrollEdit edit;
    edit.AddText(QStringLiteral("a\r\nb\r\nc\r\nd"), false);
    edit.SetMaxLines(2);
    // SetMaxLines trims nothing by itself. The append then keeps c and d, and the added text runs
    // on after d.
    EXPECT_EQ(edit.GetLineCount(), 4);
    edit.AddText(QStringLiteral("!"), true);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("c\nd!"));
}

TEST(CScrollEdit, ShowsMarkupAsText) {
    CScrollEdit edit;
    // Tags and entities must come back literally, which they would not if the text were parsed as
    // rich text.
    const QString text = QStringLiteral("<b>$GPGGA</b> &amp; <img src=x>\r\n");
    edit.AddText(text, true);
    EXPECT_EQ(edit.toPlainText(), Shown(text));
}

TEST(CScrollEdit, ScrollsToTheEndOfTheText) {
    CScrollEdit edit;
    // The edit is sized and shown so that 300 lines overflow it and the scroll bar gets a range.
    edit.resize(240, 120);
    edit.show();
    edit.SetMaxLines(5000);
    for (int i = 0; i < 300; ++i) edit.AddText(QStringLiteral("line %1\r\n").arg(i), true);
    QScrollBar* bar = edit.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolling to the top first shows that a replace also moves to the end, rather than keeping
    // the old position.
    edit.verticalScrollBar()->setValue(0);
    edit.AddText(QStringLiteral("replaced\r\n").repeated(200), false);
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(CScrollEdit, RestoresTheRedrawStateItFound) {
    CScrollEdit edit;
    edit.AddText(QStringLiteral("a\r\n"), true);
    EXPECT_TRUE(edit.updatesEnabled());
    // With updates off before the call, AddText has to leave them off rather than turn them on
    // when it finishes.
    edit.setUpdatesEnabled(false);
    edit.AddText(QStringLiteral("b\r\n"), true);
    EXPECT_FALSE(edit.updatesEnabled());
}

TEST(CScrollEdit, SetFontKeepsTheOtherAttributes) {
    CScrollEdit edit;
    // The weight, italic and underline set here are what SetFont must carry over.
    QFont dialogFont(QStringLiteral("Sans Serif"));
    dialogFont.setPointSize(9);
    dialogFont.setWeight(QFont::Bold);
    dialogFont.setItalic(true);
    dialogFont.setUnderline(true);
    edit.setFont(dialogFont);

    edit.SetFont(QStringLiteral("Courier New"), 16);
    const QFont font = edit.font();
    EXPECT_EQ(font.family(), QStringLiteral("Courier New"));
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    // A positive height is the whole character cell.
    EXPECT_GT(font.pixelSize(), 0);
    EXPECT_LE(font.pixelSize(), 16);
    EXPECT_LE(QFontMetrics(font).height(), 16);
}

TEST(CScrollEdit, SetFontHeightRules) {
    CScrollEdit edit;
    // A negative height becomes its magnitude as the pixel size. The later height of 0 keeps the
    // 20 already set while the family still changes.
    edit.SetFont(QStringLiteral("Courier New"), -20);
    EXPECT_EQ(edit.font().pixelSize(), 20);

    edit.SetFont(QStringLiteral("Monospace"), 0);
    EXPECT_EQ(edit.font().family(), QStringLiteral("Monospace"));
    EXPECT_EQ(edit.font().pixelSize(), 20);
}

TEST(CScrollEdit, QueuedTextIsShownTogetherAfterTheFlush) {
    CScrollEdit edit;
    edit.resize(240, 120);
    edit.show();
    QStringList shownTexts;
    QObject::connect(&edit, &QPlainTextEdit::textChanged, &edit,
                     [&] { shownTexts.push_back(edit.toPlainText()); });
    for (const char* line : {"one\r\n", "two\r\n", "three\r\n"}) edit.QueueText(QString::fromLatin1(line));
    // The queued text is not shown yet, but it is already counted: three lines plus the empty line
    // after the last break make four.
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    EXPECT_EQ(edit.GetLineCount(), 4);
    EXPECT_TRUE(PumpUntil([&] { return !edit.HasQueuedText(); }));
    // A single textChanged holding all three lines shows that the flush adds the batch in one
    // change.
    EXPECT_EQ(shownTexts, QStringList{QStringLiteral("one\ntwo\nthree\n")});
    QScrollBar* bar = edit.verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(CScrollEdit, AQueuedBatchLeavesWhatAppendingOneByOneLeaves) {
    struct Case {
        const char* name;
        QString initial;
        int maxLines;
        int count;
        QString line;
    };
    const Case cases[] = {
        {"below the maximum", "a\r\nb\r\n", 10, 3, "x\r\n"},
        {"the batch trims the box", "a\r\nb\r\nc\r\nd\r\n", 4, 2, "x\r\n"},
        {"the batch trims itself", "a\r\nb\r\n", 50, 120, "line\r\n"},
        {"texts run on without line ends", "a\r\nb", 3, 7, "x"},
        {"two-line texts", "", 5, 9, "x\r\ny\r\n"},
        {"maximum 0", "a\r\nb", 0, 4, "x\r\n"},
        {"a lone CR ending each text", "a", 3, 6, "x\r"},
    };
    for (const Case& c : cases) {
        CScrollEdit oneByOne;
        CScrollEdit batched;
        // Both edits start from the same text and maximum, and then one appends each text while
        // the other queues them.
        for (CScrollEdit* edit : {&oneByOne, &batched}) {
            edit->AddText(c.initial, false);
            edit->SetMaxLines(c.maxLines);
        }
        for (int i = 0; i < c.count; ++i) {
            const QString text = QString::number(i) + c.line;
            oneByOne.AddText(text, true);
            batched.QueueText(text);
        }
        // GetLineCount includes queued text, so the counts have to agree even before the flush.
        EXPECT_EQ(batched.GetLineCount(), oneByOne.GetLineCount()) << c.name;
        batched.FlushQueuedText();
        EXPECT_FALSE(batched.HasQueuedText()) << c.name;
        EXPECT_EQ(batched.toPlainText(), oneByOne.toPlainText()) << c.name;
        EXPECT_EQ(batched.GetLineCount(), oneByOne.GetLineCount()) << c.name;
    }
}

TEST(CScrollEdit, AQuietStreamsLastLinesAreShown) {
    CScrollEdit edit;
    edit.SetMaxLines(3);
    edit.show();
    for (int i = 0; i < 10; ++i) edit.QueueText(QStringLiteral("L%1\r\n").arg(i));
    // No call is made here; the last three of the ten lines appear only through the flush the edit
    // runs by itself.
    EXPECT_TRUE(PumpUntil([&] { return edit.toPlainText() == QStringLiteral("L7\nL8\nL9\n"); }))
        << edit.toPlainText().toStdString();
}

TEST(CScrollEdit, AHiddenEditKeepsItsQueuedTextUntilShown) {
    CScrollEdit edit;
    edit.SetMaxLines(2);
    for (int i = 0; i < 5; ++i) edit.QueueText(QStringLiteral("L%1\r\n").arg(i));
    // Twice the pacer's latency gives a flush time to run, yet the hidden edit shows nothing.
    // Showing it flushes, and a maximum of 2 leaves L3 and L4.
    PumpFor(FlushPacer::kLatency * 2);
    EXPECT_TRUE(edit.toPlainText().isEmpty());
    edit.show();
    PumpEvents();
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("L3\nL4\n"));
}

TEST(CScrollEdit, AppendingPutsQueuedTextFirstAndReplacingDropsIt) {
    CScrollEdit edit;
    edit.QueueText(QStringLiteral("queued\r\n"));
    // Appending flushes the queue first, so the queued line keeps its place before the added one.
    edit.AddText(QStringLiteral("added\r\n"), true);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("queued\nadded\n"));

    edit.QueueText(QStringLiteral("dropped\r\n"));
    edit.AddText(QStringLiteral("new"), false);
    EXPECT_FALSE(edit.HasQueuedText());
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("new"));
}

TEST(CScrollEdit, TheUsersKeyShowsQueuedTextAtOnce) {
    CScrollEdit edit;
    edit.show();
    edit.QueueText(QStringLiteral("waiting\r\n"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    // The key press flushes at once, without any events being pumped.
    QCoreApplication::sendEvent(&edit, &press);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("waiting\n"));
}

}  // namespace
