/*
 * Checks how the report theme stripes rows and colours a list. Odd rows get a fixed grey, which is
 * lighter for the window-coloured theme than for the button-coloured one. Even rows keep the
 * control's own background. Applying the theme to a tree widget turns on alternating rows in that
 * grey and sets one highlight colour with black text.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTreeWidget>

#include "widgets/CReportTheme.h"

namespace {

TEST(CReportThemeTest, OddRowsAreGreyAndEvenRowsKeepTheBackground) {
    // true takes the palette's Base colour and false its Button colour, as the next two checks
    // show.
    const CReportTheme window(true);
    const CReportTheme face(false);
    EXPECT_EQ(window.ControlBackground(), QApplication::palette().color(QPalette::Base));
    EXPECT_EQ(face.ControlBackground(), QApplication::palette().color(QPalette::Button));
    for (int row : {1, 3, 5}) {
        EXPECT_EQ(window.RowBackground(row), QColor(237, 237, 237)) << row;
        EXPECT_EQ(face.RowBackground(row), QColor(223, 223, 223)) << row;
    }
    for (int row : {0, 2, 4}) {
        EXPECT_EQ(window.RowBackground(row), window.ControlBackground()) << row;
        EXPECT_EQ(face.RowBackground(row), face.ControlBackground()) << row;
    }
}

TEST(CReportThemeTest, ApplyGivesAListTheStripesAndTheSelectionColours) {
    QTreeWidget list;
    // Apply runs on a temporary theme, so the checks rely only on what it wrote into the list's
    // palette.
    CReportTheme(true).Apply(&list);
    EXPECT_TRUE(list.alternatingRowColors());
    EXPECT_EQ(list.palette().color(QPalette::AlternateBase), QColor(237, 237, 237));
    EXPECT_EQ(list.palette().color(QPalette::Active, QPalette::Highlight), QColor(255, 255, 203));
    // The same highlight in the inactive group keeps a selection the same colour after the list
    // loses focus.
    EXPECT_EQ(list.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(255, 255, 203));
    EXPECT_EQ(list.palette().color(QPalette::Active, QPalette::HighlightedText), QColor(0, 0, 0));
}

}  // namespace
