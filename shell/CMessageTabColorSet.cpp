/*
 * Keeps the message tab host's three colours and turns them into one Qt style sheet. Only the
 * client colour follows the application palette, and only when RefreshMetrics runs.
 */
#include "shell/CMessageTabColorSet.h"

#include <QApplication>
#include <QPalette>

CMessageTabColorSet::CMessageTabColorSet() { RefreshMetrics(); }

void CMessageTabColorSet::RefreshMetrics() {
    client_ = QApplication::palette().color(QPalette::Base);
    selected_ = QColor(220, 233, 242);
    border_ = QColor(153, 153, 153);
}

QString CMessageTabColorSet::StyleSheet() const {
    // In the sheet, %1 is the client colour, %2 the selected tab and %3 the border.
    return QStringLiteral(
               "QTabWidget::pane { background: %1; border: 1px solid %3; top: -1px; }"
               "QTabBar::tab { background: %1; border: 1px solid %3; padding: 3px 10px; margin-right: 1px; }"
               "QTabBar::tab:selected { background: %2; border-bottom-color: %2; }")
        .arg(client_.name(), selected_.name(), border_.name());
}
