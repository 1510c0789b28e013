#include "shell/CTaskPanelWndTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

CTaskPanelWndTheme::CTaskPanelWndTheme() { RefreshMetrics(); }

void CTaskPanelWndTheme::RefreshMetrics() {
    captionFont_ = QApplication::font();
    captionFont_.setBold(true);
    const QFontMetrics metrics(captionFont_);
    captionHeight_ = std::max(metrics.boundingRect(QLatin1Char(' ')).height() + 6, 35);
    captionHeight_ = std::max(captionHeight_, metrics.height() + 6);
    background_ = QColor(229, 234, 240);
    captionFrom_ = QColor(145, 184, 213);
    captionTo_ = QColor(56, 106, 141);
    captionText_ = QColor(255, 255, 255);
    itemText_ = QColor(0, 0, 0);
}

void CTaskPanelWndTheme::DrawItemBackground(QPainter& painter, const QRect& rect, bool highlighted) const {
    if (highlighted) {
        QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
        fill.setColorAt(0, QColor(253, 247, 214));
        fill.setColorAt(1, QColor(247, 208, 77));
        painter.fillRect(rect, fill);
        painter.setPen(QColor(205, 205, 204));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    painter.setPen(QPen(QColor(242, 245, 247), 1, Qt::DotLine));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
}

void CTaskPanelWndTheme::DrawGroupCaptionBackground(QPainter& painter, const QRect& rect, bool expandable,
                                                    bool expanded) const {
    // A factor of 0.5 puts the gradient's midpoint half-way.
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, captionFrom_);
    fill.setColorAt(1, captionTo_);
    painter.fillRect(rect, fill);
    painter.setPen(QColor(58, 125, 170));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (!expandable) return;
    const QPointF c(rect.left() + 12, rect.center().y() + 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(169, 190, 207));
    painter.setRenderHint(QPainter::Antialiasing);
    if (expanded) {
        const QPointF down[3] = {c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)};
        painter.drawPolygon(down, 3);
    } else {
        const QPointF right[3] = {c + QPointF(-2, -4), c + QPointF(3, 0), c + QPointF(-2, 4)};
        painter.drawPolygon(right, 3);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void CTaskPanelWndTheme::DrawGroupCaptionText(QPainter& painter, const QRect& rect, const QString& text,
                                              bool focused) const {
    const QRect area = rect.adjusted(16, 0, 0, 0).adjusted(13, 5, -13, 0);
    painter.setFont(captionFont_);
    painter.setPen(captionText_);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    if (focused) {
        painter.setPen(QPen(captionText_, 1, Qt::DotLine));
        painter.drawRect(area.adjusted(-2, -2, 1, 1));
    }
}

int CTaskPanelWndTheme::MeasureCaption(const QString& text, int width) const {
    const QFontMetrics metrics(captionFont_);
    const QRect box =
        metrics.boundingRect(QRect(0, 0, std::max(1, width - 27 - 13), 10000), Qt::TextWordWrap, text);
    return box.height() + 10;
}
