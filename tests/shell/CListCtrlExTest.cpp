/*
 * Tests CListCtrlEx, a report-style list whose columns, rows and texts are set through index-based
 * calls and read back through its Qt item model. Cell and column colours reach the view as
 * ForegroundRole and BackgroundRole brushes: a cell colour wins over its column's, and white on
 * black text is the default. FormatItemText writes printf-style text and records each written cell
 * between BeginCellUpdate and ClearStaleCells, so cells not written again in the next cycle can be
 * emptied. Further tests cover hiding, fitting, freezing and basic insert and delete rules.
 */
#include <gtest/gtest.h>

#include <QBrush>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPalette>

#include "tests/shell/ListCtrlTestColors.h"
#include "widgets/CListCtrlEx.h"
#include "widgets/ColorRef.h"
#include "widgets/ListCtrlModel.h"

namespace {

// Reads the brush the model gives for one role and packs its red, green and blue with
// ColorRef::Rgb, so it compares directly with kRed, kYellow and the ColorRef constants.
uint32_t RoleColor(const CListCtrlEx& list, int row, int column, int role) {
    const QVariant value = list.model()->data(list.model()->index(row, column), role);
    const QColor color = value.value<QBrush>().color();
    return ColorRef::Rgb(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                         static_cast<uint8_t>(color.blue()));
}

// A list of rows x columns, cell texts "r,c", columns 50 pixels wide.
void Fill(CListCtrlEx& list, int rows, int columns) {
    // Columns are inserted first, because SetItemText on a row only reaches the columns that
    // exist.
    for (int c = 0; c < columns; ++c)
        list.InsertColumn(c, QStringLiteral("C%1").arg(c), CListCtrlEx::kFormatLeft, 50);
    for (int r = 0; r < rows; ++r) {
        // The row is inserted with empty text, and then every column, column 0 included, is
        // overwritten with "r,c".
        list.InsertItem(r, QString());
        for (int c = 0; c < columns; ++c) list.SetItemText(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    }
}

// The dark palette set below must not show through: uncoloured cells still report black text on
// white.
TEST(CListCtrlEx, ItemRolesCarryCellAndColumnColours) {
    CListCtrlEx list;
    Fill(list, 8, 4);
    // The list's own colours do not show through.
    QPalette dark = list.palette();
    dark.setColor(QPalette::Base, Qt::darkGray);
    dark.setColor(QPalette::Text, Qt::yellow);
    list.setPalette(dark);

    list.SetColumnColor(2, kRed, kYellow);
    list.SetCellColor(5, 2, kBlue, ColorRef::kWhite);
    struct Case {
        int row;
        int column;
        uint32_t text;
        uint32_t background;
    };
    // (5,2) has both a cell colour and a column colour, and the cell colour wins; rows 0 and 7 of
    // column 2 take the column colours; columns 1, 3 and 0 have neither.
    const Case cases[] = {
        {5, 2, kBlue, ColorRef::kWhite},
        {0, 2, kRed, kYellow},
        {7, 2, kRed, kYellow},
        {5, 1, ColorRef::kBlack, ColorRef::kWhite},
        {5, 3, ColorRef::kBlack, ColorRef::kWhite},
        {0, 0, ColorRef::kBlack, ColorRef::kWhite},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoleColor(list, c.row, c.column, Qt::ForegroundRole), c.text) << c.row << "," << c.column;
        EXPECT_EQ(RoleColor(list, c.row, c.column, Qt::BackgroundRole), c.background)
            << c.row << "," << c.column;
    }

    // Clears the column colour as well as the cell colour: (0,2) goes back to black text.
    list.RemoveAllCellColors();
    EXPECT_EQ(RoleColor(list, 5, 2, Qt::BackgroundRole), ColorRef::kWhite);
    EXPECT_EQ(RoleColor(list, 0, 2, Qt::ForegroundRole), ColorRef::kBlack);
}

TEST(CListCtrlEx, ColoursStayWithTheIndexWhenRowsGo) {
    CListCtrlEx list;
    Fill(list, 4, 2);
    list.SetCellColor(1, 0, kGreen, kYellow);
    // Deleting row 0 moves the texts up but leaves the colour on index 1: row 1 now reads "2,0"
    // and is still green, and row 0, which now holds "1,0", is black.
    list.DeleteItem(0);
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("2,0"));
    EXPECT_EQ(RoleColor(list, 1, 0, Qt::ForegroundRole), kGreen);
    EXPECT_EQ(RoleColor(list, 0, 0, Qt::ForegroundRole), ColorRef::kBlack);
}

TEST(CListCtrlEx, ColourChangesRepaintTheirCells) {
    CListCtrlEx list;
    Fill(list, 3, 3);
    QModelIndex first, last;
    int changes = 0;
    // Records the range of the last dataChanged signal and counts the signals, so each colour call
    // can be checked to send exactly one.
    QObject::connect(list.model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& a, const QModelIndex& b) {
                         first = a;
                         last = b;
                         ++changes;
                     });
    list.SetCellColor(1, 2, kRed, kYellow);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(first, list.model()->index(1, 2));
    EXPECT_EQ(last, list.model()->index(1, 2));

    list.SetColumnColor(1, kRed, kYellow);
    // A column colour covers rows 0 to 2 of that column in a single signal.
    EXPECT_EQ(first, list.model()->index(0, 1));
    EXPECT_EQ(last, list.model()->index(2, 1));

    list.RemoveAllCellColors();
    // Removing all colours reports the whole 3 x 3 table, from (0,0) to (2,2), as one change.
    EXPECT_EQ(first, list.model()->index(0, 0));
    EXPECT_EQ(last, list.model()->index(2, 2));
    EXPECT_EQ(changes, 3);
}

TEST(CListCtrlEx, PaintsTheCellColours) {
    CListCtrlEx list;
    Fill(list, 8, 4);
    list.resize(300, 300);
    list.SetColumnColor(2, kRed, kYellow);
    list.SetCellColor(5, 2, kBlue, ColorRef::kWhite);
    list.show();
    const QImage image = list.viewport()->grab().toImage();
    // Samples two pixels in from the bottom-right corner of the cell's visual rectangle, inside
    // the cell's own fill.
    const auto pixelNearCorner = [&](int row, int column) {
        const QRect cell = list.visualRect(list.model()->index(row, column));
        return QColor(image.pixel(cell.right() - 2, cell.bottom() - 2));
    };
    EXPECT_EQ(pixelNearCorner(4, 2), QColor(255, 255, 0));
    EXPECT_EQ(pixelNearCorner(5, 2), QColor(255, 255, 255));
    EXPECT_EQ(pixelNearCorner(5, 1), QColor(255, 255, 255));
}

TEST(CListCtrlEx, FormatItemTextWritesAndRecordsCellsInsideTheTable) {
    CListCtrlEx list;
    Fill(list, 2, 3);
    list.BeginCellUpdate();
    // Formats like printf: 7 with "%02d" gives "07" and 3.14 with "%.1f" gives "3.1", so the cell
    // reads "07:G 3.1".
    list.FormatItemText(1, 2, "%02d:%s %.1f", 7, "G", 3.14);
    EXPECT_EQ(list.GetItemText(1, 2), QStringLiteral("07:G 3.1"));
    ASSERT_EQ(list.CellTracker().Current().size(), 1u);
    EXPECT_EQ(list.CellTracker().Current()[0], (ListCtrlCellTracker::Cell{1, 2}));

    struct Outside {
        int row;
        int column;
    };
    // Row 2 of a 2-row list, columns -1 and 3 of a 3-column list, and row -1 all lie outside the
    // table; none of them is recorded.
    for (const Outside& o : {Outside{2, 0}, Outside{0, -1}, Outside{0, 3}, Outside{-1, 0}}) {
        list.FormatItemText(o.row, o.column, "%s", "x");
        EXPECT_EQ(list.CellTracker().Current().size(), 1u) << o.row << "," << o.column;
    }
    // The out-of-range writes must also leave every other cell with its "r,c" text.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (r == 1 && c == 2) continue;
            EXPECT_EQ(list.GetItemText(r, c), QStringLiteral("%1,%2").arg(r).arg(c));
        }
    }
}

TEST(CListCtrlEx, ClearStaleCellsEmptiesCellsNotWrittenAgain) {
    CListCtrlEx list;
    Fill(list, 2, 3);
    list.BeginCellUpdate();
    list.FormatItemText(0, 0, "%d", 1);
    list.FormatItemText(0, 1, "%d", 2);
    // The first cycle has no earlier writes to compare with, so nothing is cleared.
    EXPECT_EQ(list.ClearStaleCells(), 0);

    list.BeginCellUpdate();
    list.FormatItemText(0, 0, "%d", 3);
    // In the second cycle only (0,0) is written again, so (0,1) from the first cycle is emptied
    // and (0,0) keeps its new "3".
    EXPECT_EQ(list.ClearStaleCells(), 2);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("3"));
    EXPECT_EQ(list.GetItemText(0, 1), QString());
    // Cells never written through FormatItemText are left alone.
    EXPECT_EQ(list.GetItemText(0, 2), QStringLiteral("0,2"));
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("1,1"));
}

TEST(CListCtrlEx, ClearStaleCellsSkipsRowsThatAreGone) {
    CListCtrlEx list;
    Fill(list, 3, 2);
    list.BeginCellUpdate();
    list.FormatItemText(2, 1, "a");
    list.FormatItemText(0, 1, "b");
    list.BeginCellUpdate();
    // Row 2 is deleted after the cycle starts; clearing must skip its recorded cell (2,1) and
    // still empty (0,1).
    list.DeleteItem(2);
    EXPECT_EQ(list.ClearStaleCells(), 2);
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(0, 1), QString());
    EXPECT_EQ(list.GetItemText(1, 1), QStringLiteral("1,1"));
}

TEST(CListCtrlEx, HideAndShowColumns) {
    CListCtrlEx list;
    Fill(list, 1, 3);
    list.HideColumn(1);
    // A hidden column reports width 0.
    EXPECT_EQ(list.GetColumnWidth(1), 0);
    list.ShowColumn(1, 70);
    EXPECT_EQ(list.GetColumnWidth(1), 70);
    // Showing a visible column and hiding a hidden one change nothing.
    list.ShowColumn(1, 90);
    EXPECT_EQ(list.GetColumnWidth(1), 70);
    list.HideColumn(2);
    list.HideColumn(2);
    list.ShowColumn(2, 40);
    EXPECT_EQ(list.GetColumnWidth(2), 40);
    // Invalid columns are ignored.
    list.HideColumn(3);
    list.HideColumn(-1);
    list.ShowColumn(-1, 10);
    // The calls on columns 3 and -1 leave all three widths as they were.
    EXPECT_EQ(list.GetColumnWidth(0), 50);
    EXPECT_EQ(list.GetColumnWidth(1), 70);
    EXPECT_EQ(list.GetColumnWidth(2), 40);
}

TEST(CListCtrlEx, FittingWidthShowsTheHeadingAndTheWidestCellWhole) {
    CListCtrlEx list;
    list.InsertColumn(0, QStringLiteral("A heading wider than its column"), CListCtrlEx::kFormatLeft, 30);
    list.InsertColumn(1, QStringLiteral("B"), CListCtrlEx::kFormatLeft, 30);
    list.InsertItem(0, QStringLiteral("x"));
    list.SetItemText(0, 1, QStringLiteral("a cell wider than its heading"));
    const QFontMetrics metrics = list.fontMetrics();
    // The heading is measured with the header's font and the cell with the list's font; the
    // fitting width must be strictly wider than either text.
    EXPECT_GT(list.GetFittingWidth(0), list.horizontalHeader()->fontMetrics().horizontalAdvance(
                                           QStringLiteral("A heading wider than its column")));
    EXPECT_GT(list.GetFittingWidth(1), metrics.horizontalAdvance(QStringLiteral("a cell wider than its heading")));
    // Asking changes no width.
    EXPECT_EQ(list.GetColumnWidth(0), 30);
    // Column 2 does not exist, so the fitting width is 0.
    EXPECT_EQ(list.GetFittingWidth(2), 0);
}

TEST(CListCtrlEx, FrozenColumnsCannotBeResizedByTheUser) {
    CListCtrlEx list;
    Fill(list, 1, 3);
    list.FreezeAllColumns();
    for (int c = 0; c < 3; ++c) {
        EXPECT_TRUE(list.IsColumnFrozen(c));
        // Frozen columns use QHeaderView::Fixed, so the user cannot drag their edges.
        EXPECT_EQ(list.horizontalHeader()->sectionResizeMode(c), QHeaderView::Fixed);
    }
    // The program still sets widths.
    list.HideColumn(1);
    EXPECT_EQ(list.GetColumnWidth(1), 0);
    list.ShowColumn(1, 80);
    EXPECT_EQ(list.GetColumnWidth(1), 80);

    list.ThawAllColumns();
    for (int c = 0; c < 3; ++c) {
        EXPECT_FALSE(list.IsColumnFrozen(c));
        // Thawed columns go back to Interactive.
        EXPECT_EQ(list.horizontalHeader()->sectionResizeMode(c), QHeaderView::Interactive);
    }
}

TEST(CListCtrlEx, ReportListBasics) {
    CListCtrlEx list;
    EXPECT_EQ(list.InsertColumn(0, QStringLiteral("PRN"), CListCtrlEx::kFormatLeft, 40), 0);
    // Position 9 is past the end of a one-column list, so the column is appended at index 1.
    EXPECT_EQ(list.InsertColumn(9, QStringLiteral("C/N0"), CListCtrlEx::kFormatRight, 60), 1);
    // Inserting at 1 puts "Az" before "C/N0", which moves to index 2; a negative position inserts
    // nothing and returns -1.
    EXPECT_EQ(list.InsertColumn(1, QStringLiteral("Az"), CListCtrlEx::kFormatCenter, 30), 1);
    EXPECT_EQ(list.InsertColumn(-1, QStringLiteral("bad")), -1);
    ASSERT_EQ(list.GetColumnCount(), 3);
    EXPECT_EQ(list.model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("C/N0"));
    EXPECT_EQ(list.GetColumnWidth(2), 60);

    EXPECT_EQ(list.InsertItem(0, QStringLiteral("G01")), 0);
    // Rows follow the same rule: 5 is appended as row 1, then "G02" inserted at 1 pushes "G03" to
    // row 2.
    EXPECT_EQ(list.InsertItem(5, QStringLiteral("G03")), 1);
    EXPECT_EQ(list.InsertItem(1, QStringLiteral("G02")), 1);
    EXPECT_EQ(list.InsertItem(-1, QStringLiteral("bad")), -1);
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), QStringLiteral("G01"));
    EXPECT_EQ(list.GetItemText(1, 0), QStringLiteral("G02"));
    EXPECT_EQ(list.GetItemText(2, 0), QStringLiteral("G03"));
    // Row 3 does not exist: SetItemText fails and GetItemText gives an empty string.
    EXPECT_FALSE(list.SetItemText(3, 0, QStringLiteral("x")));
    EXPECT_EQ(list.GetItemText(3, 0), QString());

    const auto alignment = [&](int column) {
        // The alignment role may carry vertical flags as well, so only the horizontal bits are
        // compared with each column's format.
        return Qt::Alignment(
                   list.model()->data(list.model()->index(0, column), Qt::TextAlignmentRole).toInt()) &
               Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(0), Qt::AlignLeft);
    EXPECT_EQ(alignment(1), Qt::AlignHCenter);
    EXPECT_EQ(alignment(2), Qt::AlignRight);

    // Deleting "Az" moves "C/N0" back to index 1.
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("C/N0"));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
}

}  // namespace
