#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPointF>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <string>

#include "tests/supportqt/PumpEvents.h"
#include "widgets/LiveLogView.h"
#include "widgets/LogLineRing.h"
#include "widgets/RepeatedLinePictures.h"
#include "widgets/WidestLine.h"
#include "widgets/ScrollEditText.h"

namespace {

std::u16string U16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The text as the scrolling log edit shows it: every line end one LF.
std::u16string Shown(const std::string& text) {
    std::u16string shown;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        shown += text[i] == '\r' ? u'\n' : char16_t(text[i]);
    }
    return shown;
}

TEST(LogLineRing, KeepsTheLinesAsTheScrollingLogEditKeepsItsText) {
    struct Case {
        const char* name;
        std::string initial;
        int maxLines;
        std::string added;
        int lines;
    };
    const Case cases[] = {
        {"five lines, maximum three", "a\r\nb\r\nc\r\nd\r\n", 3, "e\r\n", 4},
        {"empty", "", 3, "x\r\n", 2},
        {"at the maximum nothing goes", "a\r\nb", 2, "c", 2},
        {"counted before the addition", "a\r\nb\r\nc", 2, "d\r\ne\r\nf\r\n", 5},
        {"maximum 0 keeps nothing", "a\r\nb", 0, "c", 1},
        {"LF line ends", "a\nb\nc\n", 2, "d", 2},
        {"a lone CR", "a\rb", 5, "c\r", 3},
    };
    for (const Case& c : cases) {
        LogLineRing ring;
        ring.Replace(U16(c.initial));
        ring.Append(U16(c.added), c.maxLines);
        EXPECT_EQ(ring.Text(), Shown(ScrollEditText::Compose(c.initial, c.added, true, c.maxLines))) << c.name;
        EXPECT_EQ(ring.LineCount(), c.lines) << c.name;
    }
    // Each text's line ends are its own, as the edit's document splits them.
    LogLineRing ring;
    ring.Append(u"a\r", 5);
    ring.Append(u"\nb", 5);
    EXPECT_EQ(ring.Text(), u"a\n\nb");
}

TEST(LogLineRing, ALineKeepsItsSerialUntilDroppedAndSelectionsClampToWhatIsKept) {
    LogLineRing ring;
    ring.Append(u"zero\r\none\r\ntwo\r\n", 10);
    const uint64_t one = ring.FirstSerial() + 1;
    ASSERT_NE(ring.LineBySerial(one), nullptr);
    EXPECT_EQ(*ring.LineBySerial(one), u"one");
    EXPECT_EQ(ring.TextBetween({one, 1}, {one + 1, 2}), u"ne\ntw");
    // Either order; a column beyond the end is the end.
    EXPECT_EQ(ring.TextBetween({one + 1, 2}, {one, 99}), u"\ntw");

    ring.Append(u"three\r\n", 2);
    EXPECT_EQ(ring.LineBySerial(one), nullptr);
    EXPECT_EQ(*ring.LineBySerial(one + 1), u"two");
    // A place on a dropped line counts from the first kept line's start.
    EXPECT_EQ(ring.TextBetween({one, 2}, {one + 2, 3}), u"two\nthr");

    ring.Replace(u"new");
    EXPECT_EQ(ring.LineBySerial(one + 1), nullptr);
    EXPECT_EQ(ring.Text(), u"new");
}

TEST(WidestLine, KnowsTheWidestOfTheKeptLines) {
    struct Step {
        const char* name;
        // Set (serial, width), or with drop, DropBefore(serial).
        bool drop;
        uint64_t serial;
        double width;
        double widest;
    };
    const Step steps[] = {
        {"the first line", false, 10, 30, 30},
        {"a narrower line", false, 11, 20, 30},
        {"the newest line grows past the widest", false, 11, 45, 45},
        {"a narrower line after it", false, 12, 5, 45},
        {"the widest dropped: the next widest after it", true, 12, 0, 5},
        {"a wider line", false, 13, 8, 8},
        {"as wide again", false, 14, 8, 8},
        {"one of two as wide dropped", true, 14, 0, 8},
        {"everything dropped", true, 15, 0, 0},
        {"a line after all were dropped", false, 15, 3, 3},
    };
    WidestLine widest;
    for (const Step& step : steps) {
        if (step.drop)
            widest.DropBefore(step.serial);
        else
            widest.Set(step.serial, step.width);
        EXPECT_EQ(widest.Widest(), step.widest) << step.name;
    }
    widest.Clear();
    EXPECT_EQ(widest.Widest(), 0.0);
}

TEST(RepeatedLinePictures, MakesAPictureFromALinesSecondShowingAndKeepsTheRecentOnes) {
    RepeatedLinePictures<std::string> pictures(4, 2);
    int made = 0;
    // The picture of a line is its text with the count of pictures made so far; "bad" has none.
    const auto make = [&made](const std::u16string& line, std::string& picture) {
        if (line == u"bad") return false;
        picture = std::string(line.begin(), line.end()) + "#" + std::to_string(++made);
        return true;
    };
    const auto find = [&](const std::u16string& line) {
        const std::string* picture = pictures.Find(line, make);
        return picture != nullptr ? *picture : std::string("-");
    };
    // First showings are only remembered; the second makes the picture, the third reuses it.
    EXPECT_EQ(find(u"a"), "-");
    EXPECT_EQ(find(u"a"), "a#1");
    EXPECT_EQ(find(u"a"), "a#1");
    EXPECT_EQ(find(u"b"), "-");
    EXPECT_EQ(find(u"b"), "b#2");
    // A third picture pushes out the least recently used one: "a" is used after "b", so "b" goes.
    EXPECT_EQ(find(u"a"), "a#1");
    EXPECT_EQ(find(u"c"), "-");
    EXPECT_EQ(find(u"c"), "c#3");
    EXPECT_EQ(pictures.PictureCount(), 2u);
    EXPECT_EQ(find(u"a"), "a#1");
    EXPECT_EQ(find(u"b"), "b#4");
    // A line whose picture cannot be made is not tried again.
    EXPECT_EQ(find(u"bad"), "-");
    EXPECT_EQ(find(u"bad"), "-");
    EXPECT_EQ(find(u"bad"), "-");
    EXPECT_EQ(made, 4);
    // Beyond four lines the least recently asked-for is forgotten, picture and all.
    EXPECT_EQ(find(u"d"), "-");
    EXPECT_EQ(find(u"e"), "-");
    EXPECT_EQ(find(u"b"), "b#4");
    EXPECT_EQ(find(u"a"), "-");
    EXPECT_EQ(pictures.PictureCount(), 1u);
    EXPECT_EQ(find(u"a"), "a#5");
    pictures.Clear();
    EXPECT_EQ(pictures.PictureCount(), 0u);
    EXPECT_EQ(find(u"b"), "-");
}

TEST(LiveLogView, TheTextCanBeScrolledAcrossToTheWidestLineItKeeps) {
    LiveLogView view;
    view.SetMaxLines(3);
    view.resize(200, 120);
    view.show();
    QScrollBar* across = view.horizontalScrollBar();
    view.AddText(QString(300, QLatin1Char('w')) + QStringLiteral("\r\n"), true);
    const int wide = across->maximum();
    EXPECT_GT(wide, 0);
    // The last line growing past the widest widens the range.
    view.AddText(QString(400, QLatin1Char('w')), true);
    EXPECT_GT(across->maximum(), wide);
    // Once the wide lines are dropped, narrow lines need no scrolling across.
    for (int i = 0; i < 4; ++i) view.AddText(QStringLiteral("\r\nnarrow"), true);
    EXPECT_FALSE(view.toPlainText().contains(QLatin1Char('w') + QStringLiteral("ww")));
    EXPECT_EQ(across->maximum(), 0);
    // A font twice as large measures every kept line again.
    view.AddText(QString(40, QLatin1Char('m')), true);
    const int before = across->maximum();
    QFont larger = view.font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    view.setFont(larger);
    EXPECT_GT(across->maximum(), before);
}

TEST(LiveLogView, QueuedLinesGoOnScreenTogetherWithTheEndInView) {
    LiveLogView view;
    view.SetMaxLines(50);
    view.resize(300, 120);
    view.show();
    for (int i = 0; i < 80; ++i) view.QueueText(QStringLiteral("line %1\r\n").arg(i));
    EXPECT_TRUE(view.HasQueuedText());
    EXPECT_EQ(view.GetLineCount(), 51);
    EXPECT_TRUE(PumpUntil([&] { return !view.HasQueuedText(); }));
    // 49 kept lines and the empty one after the last line end, as the edit would keep them.
    EXPECT_EQ(view.GetLineCount(), 51);
    EXPECT_TRUE(view.toPlainText().startsWith(QStringLiteral("line 30\nline 31\n")));
    EXPECT_TRUE(view.toPlainText().endsWith(QStringLiteral("line 79\n")));
    QScrollBar* bar = view.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(LiveLogView, AHiddenBoxPutsItsLinesOnScreenWhenShown) {
    LiveLogView view;
    view.QueueText(QStringLiteral("waiting\r\n"));
    PumpFor(FlushPacer::kLatency * 2);
    EXPECT_TRUE(view.HasQueuedText());
    EXPECT_EQ(view.toPlainText(), QString());
    view.show();
    EXPECT_TRUE(PumpUntil([&] { return !view.HasQueuedText(); }));
    EXPECT_EQ(view.toPlainText(), QStringLiteral("waiting\n"));
}

TEST(LiveLogView, ReplacingClearsAndTheUsersKeyFlushes) {
    LiveLogView view;
    view.show();
    view.QueueText(QStringLiteral("queued\r\n"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &press);
    EXPECT_FALSE(view.HasQueuedText());
    view.AddText(QString(), false);
    EXPECT_EQ(view.toPlainText(), QString());
    EXPECT_EQ(view.GetLineCount(), 1);
}

TEST(LiveLogView, ShowsMarkupAndTabsAsText) {
    LiveLogView view;
    const QString text = QStringLiteral("<b>$GPGGA</b> &amp;\t\u00e9\u4e2d\r\n");
    view.AddText(text, true);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("<b>$GPGGA</b> &amp;\t\u00e9\u4e2d\n"));
}

// The columns of the box's picture that hold ink in the row of pixels of a line.
int InkRight(const QImage& image, int y) {
    const QRgb background = image.pixel(image.width() - 30, image.height() / 2);
    int right = -1;
    for (int yy = y; yy < y + 6; ++yy)
        for (int x = 0; x < image.width() - 30; ++x)
            if (image.pixel(x, yy) != background) right = std::max(right, x);
    return right;
}

TEST(LiveLogView, PaintsEachLineToItsLength) {
    LiveLogView view;
    view.SetFont(QStringLiteral("Monospace"), 16);
    view.resize(400, 200);
    view.show();
    view.AddText(QStringLiteral("MM\r\nMMMMMMMMMMMM\r\n\u4e2dMMMMMM"), true);
    const QImage image = view.viewport()->grab().toImage();
    const int height = QFontMetrics(view.font()).lineSpacing();
    const int mid = LiveLogView::kMargin + height / 2 - 3;
    const int shortRight = InkRight(image, mid);
    const int longRight = InkRight(image, mid + height);
    const int shapedRight = InkRight(image, mid + 2 * height);
    EXPECT_GT(shortRight, LiveLogView::kMargin);
    EXPECT_GT(longRight, shortRight + 5 * QFontMetrics(view.font()).horizontalAdvance(QLatin1Char('M')));
    EXPECT_GT(shapedRight, shortRight);
    EXPECT_EQ(InkRight(image, mid + 3 * height), -1);
}

// What the box's window has on screen (its flushed pixels), not a fresh painting of it.
QImage OnScreen(QWidget& view) {
    PumpEvents();
    return view.screen()->grabWindow(view.winId()).toImage();
}

TEST(LiveLogView, LinesAddedAtTheEndShowAsTheWholeTextPaintedAfreshWould) {
    LiveLogView live;
    LiveLogView fresh;
    for (LiveLogView* view : {&live, &fresh}) {
        view->SetFont(QStringLiteral("Monospace"), 12);
        view->SetMaxLines(12);
        view->resize(300, 140);
        view->show();
    }
    // Each add ends the line the one before left open and leaves one open: the rows on screen move
    // up by one or more lines, and the last of them grows, with the box painted after each.
    for (int i = 0; i < 30; ++i) {
        QString text = QStringLiteral(" end %1\r\n").arg(i);
        for (int extra = 0; extra < i % 3; ++extra) text += QStringLiteral("middle %1.%2\r\n").arg(i).arg(extra);
        text += QStringLiteral("start %1").arg(i + 1);
        live.AddText(text, true);
        OnScreen(live);
    }
    fresh.AddText(live.toPlainText(), false);
    ASSERT_EQ(fresh.toPlainText(), live.toPlainText());
    EXPECT_EQ(fresh.verticalScrollBar()->value(), live.verticalScrollBar()->value());
    const QImage shown = OnScreen(live);
    ASSERT_FALSE(shown.isNull());
    EXPECT_TRUE(shown == OnScreen(fresh));
}

// The box's text area as it would look with each line on screen drawn on its own by the painter's
// text drawing: the rows from the top line the scroll bar shows, shifted by the one across.
QImage DrawnLineByLine(const LiveLogView& view, const QStringList& lines) {
    const QWidget& area = *view.viewport();
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(view.palette().color(QPalette::Base));
    QPainter painter(&picture);
    painter.setFont(view.font());
    painter.setPen(view.palette().color(QPalette::Text));
    const QFontMetricsF metrics(view.font());
    const int height = QFontMetrics(view.font()).lineSpacing();
    const int left = LiveLogView::kMargin - view.horizontalScrollBar()->value();
    for (int row = 0; view.verticalScrollBar()->value() + row < lines.size(); ++row) {
        const int top = LiveLogView::kMargin + row * height;
        if (top > area.height()) break;
        painter.drawText(QPointF(left, top + metrics.ascent()), lines[view.verticalScrollBar()->value() + row]);
    }
    return picture;
}

// The box's text area as its window has it on screen.
QImage TextAreaOnScreen(LiveLogView& view) {
    const QImage window = OnScreen(view).convertToFormat(QImage::Format_RGB32);
    return window.copy(QRect(view.viewport()->mapTo(&view, QPoint(0, 0)), view.viewport()->size()));
}

TEST(LiveLogView, EachLineShowsWhereTheTextDrawnLineByLineWouldBeHoweverOftenItRepeats) {
    // A receiver's stream repeats some lines exactly, others differ in one character.
    const QStringList stream = {
        QStringLiteral("$GNGGA,120000.00,4656.8800,N,00726.8440,E,1,11,0.9,560.0,M,49.5,M,,*79"),
        QStringLiteral("[HRSTATUS1B]... Len63"),
        QStringLiteral("$GPGSV,1,1,03,05,60,045,46,12,25,300,35,29,10,170,32*46"),
        QStringLiteral("[HRSTATUS1B]... Len63"),
        QStringLiteral("[HRSTATUS1B]... Len64"),
        QStringLiteral("[MEAS1B]... Len445"),
        QStringLiteral("$GNGGA,120000.05,4656.8800,N,00726.8440,E,1,11,0.9,560.0,M,49.5,M,,*78"),
        QStringLiteral(""),
        QStringLiteral("$GNGGA,120000.00,4656.8800,N,00726.8440,E,1,11,0.9,560.0,M,49.5,M,,*79"),
    };
    LiveLogView view;
    view.SetFont(QStringLiteral("Monospace"), 12);
    view.resize(360, 180);
    view.show();
    QStringList kept;
    // Lines come a few at a time, painted after each, so that rows move up, lines shown before come
    // again, and the top row is a different line each time.
    for (int i = 0; i < 23; ++i) {
        QString text;
        for (int j = 0; j <= i % 4; ++j) {
            const QString& line = stream[(i * 3 + j) % stream.size()];
            text += line + QStringLiteral("\r\n");
            kept.append(line);
        }
        view.AddText(text, true);
        OnScreen(view);
    }
    kept.append(QString());
    ASSERT_EQ(view.toPlainText(), kept.join(QLatin1Char('\n')));
    ASSERT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(TextAreaOnScreen(view) == DrawnLineByLine(view, kept));
    // Scrolled back and across.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() - 5);
    view.horizontalScrollBar()->setValue(3 * QFontMetrics(view.font()).horizontalAdvance(QLatin1Char('M')) + 1);
    ASSERT_GT(view.horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(TextAreaOnScreen(view) == DrawnLineByLine(view, kept));
}

TEST(LiveLogView, ASelectionShowsOverLinesThatCameAgainAndGoesWithoutATrace) {
    LiveLogView view;
    view.SetFont(QStringLiteral("Monospace"), 12);
    view.resize(360, 180);
    view.show();
    const QString line = QStringLiteral("[HRSTATUS1B]... Len63");
    QStringList kept;
    // The same line again and again, painted after each, so that it is shown from a kept picture.
    for (int i = 0; i < 6; ++i) {
        view.AddText(line + QStringLiteral("\r\n"), true);
        kept.append(line);
        OnScreen(view);
    }
    kept.append(QString());
    const QImage plain = TextAreaOnScreen(view);
    ASSERT_TRUE(plain == DrawnLineByLine(view, kept));
    const QRgb highlight = view.palette().color(QPalette::Highlight).rgb();
    const auto highlightedRows = [&](const QImage& picture) {
        const int height = QFontMetrics(view.font()).lineSpacing();
        int rows = 0;
        for (int row = 0; row < kept.size(); ++row) {
            const int y = LiveLogView::kMargin + row * height + height / 2;
            bool lit = false;
            for (int x = 0; x < picture.width() && !lit; ++x) lit = (picture.pixel(x, y) | 0xFF000000u) == highlight;
            rows += lit ? 1 : 0;
        }
        return rows;
    };
    ASSERT_EQ(highlightedRows(plain), 0);
    // Every line with text is shown selected, then none once the selection is gone.
    view.SelectAll();
    EXPECT_EQ(highlightedRows(TextAreaOnScreen(view)), 6);
    const QPointF below(LiveLogView::kMargin, view.viewport()->height() - 2);
    QMouseEvent press(QEvent::MouseButtonPress, below, view.viewport()->mapToGlobal(below), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, below, view.viewport()->mapToGlobal(below), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &release);
    ASSERT_EQ(view.SelectedText(), QString());
    EXPECT_TRUE(TextAreaOnScreen(view) == plain);
}

TEST(LiveLogView, TheMouseSelectsAndTheKeysCopy) {
    LiveLogView view;
    view.SetFont(QStringLiteral("Monospace"), 16);
    view.resize(400, 200);
    view.show();
    view.AddText(QStringLiteral("first line\r\nsecond line\r\n"), true);
    const int height = QFontMetrics(view.font()).lineSpacing();
    const qreal advance = QFontMetricsF(view.font()).horizontalAdvance(QLatin1Char('n'));
    const QPointF from(LiveLogView::kMargin + 6 * advance, LiveLogView::kMargin + height / 2);
    const QPointF to(LiveLogView::kMargin + 6 * advance, LiveLogView::kMargin + height + height / 2);
    QMouseEvent press(QEvent::MouseButtonPress, from, view.viewport()->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &press);
    QMouseEvent move(QEvent::MouseMove, to, view.viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, view.viewport()->mapToGlobal(to), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &release);
    EXPECT_EQ(view.SelectedText(), QStringLiteral("line\nsecond"));

    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(&view, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line\nsecond"));

    QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(&view, &all);
    EXPECT_EQ(view.SelectedText(), view.toPlainText());

    QMouseEvent twice(QEvent::MouseButtonDblClick, from, view.viewport()->mapToGlobal(from), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &twice);
    EXPECT_EQ(view.SelectedText(), QStringLiteral("line"));
}

}  // namespace
