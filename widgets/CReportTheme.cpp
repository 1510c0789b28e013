/*
 * Takes the control background from the application palette, Base over a window colour and Button
 * otherwise, and gives a view striped rows and a pale yellow selection with black text.
 */
#include "widgets/CReportTheme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPalette>

CReportTheme::CReportTheme(bool windowBackground) : windowBackground_(windowBackground) { RefreshMetrics(); }

void CReportTheme::RefreshMetrics() {
    const QPalette palette = QApplication::palette();
    background_ = palette.color(windowBackground_ ? QPalette::Base : QPalette::Button);
}

QColor CReportTheme::RowBackground(int row) const {
    // Rows 0, 2 and 4 keep the background; row 3 is grey 237 over a window background and 223 over
    // a button face.
    if (row % 2 == 0) return background_;
    return windowBackground_ ? QColor(237, 237, 237) : QColor(223, 223, 223);
}

void CReportTheme::Apply(QAbstractItemView* view) const {
    if (!view) return;
    QPalette palette = view->palette();
    palette.setColor(QPalette::Base, RowBackground(0));
    palette.setColor(QPalette::AlternateBase, RowBackground(1));
    // Set for Active and Inactive alike, so a list without focus keeps the same selection colours.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, SelectedRowBackground());
        palette.setColor(group, QPalette::HighlightedText, SelectedRowText());
    }
    view->setPalette(palette);
    view->setAlternatingRowColors(true);
}
