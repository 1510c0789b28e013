/*
 * Paints the shortcut bar's item buttons and its empty-bar frame with vertical gradients. Captions
 * use a bold copy of the font the application gives list views.
 */
#include "shell/CShortcutBarWndTheme.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>

CShortcutBarWndTheme::CShortcutBarWndTheme() { RefreshMetrics(); }

void CShortcutBarWndTheme::RefreshMetrics() {
    // The icon-title font of the desktop.
    font_ = QApplication::font("QListView");
    font_.setBold(true);
}

void CShortcutBarWndTheme::DrawItem(QPainter& painter, const QRect& rect, const QString& caption,
                                    int state) const {
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    // Only state 0 gets the normal gradient and white text. Every other state is drawn the same
    // way, in the highlighted gradient with black text.
    if (state == 0) {
        fill.setColorAt(0, QColor(145, 184, 213));
        fill.setColorAt(1, QColor(56, 106, 141));
    } else {
        fill.setColorAt(0, QColor(253, 247, 214));
        fill.setColorAt(1, QColor(247, 208, 77));
    }
    painter.fillRect(rect, fill);
    painter.setPen(QColor(52, 52, 52));
    // A dark line across the top separates stacked buttons.
    painter.drawLine(rect.topLeft(), rect.topRight());
    painter.setFont(font_);
    painter.setPen(state == 0 ? QColor(255, 255, 255) : QColor(0, 0, 0));
    // The caption is inset 8 px on the left and 4 px on the right, and centred vertically.
    painter.drawText(rect.adjusted(8, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void CShortcutBarWndTheme::DrawFrame(QPainter& painter, const QRect& rect) const {
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, QColor(176, 177, 181));
    fill.setColorAt(1, QColor(119, 120, 125));
    painter.fillRect(rect, fill);
}
