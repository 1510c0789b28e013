/*
 * Holds the pane look. The constructor picks the splitter width by style and loads one image strip
 * per caption button plus the caption picture. RefreshMetrics sets the colours, and the draw
 * methods paint from all of these.
 */
#include "widgets/CDockingPaneWndTheme.h"

#include <QLinearGradient>
#include <QPainter>

#include "widgets/CShellArtwork.h"

CDockingPaneWndTheme::CDockingPaneWndTheme(bool viewStyle)
    : viewStyle_(viewStyle), splitterWidth_(viewStyle ? 10 : 3) {
    for (int id : {4001, 9457, 9460}) buttonImages_[id] = CShellArtwork::CaptionButtonStrip(id);
    picture_ = CShellArtwork::CaptionPicture();
    RefreshMetrics();
}

void CDockingPaneWndTheme::RefreshMetrics() {
    splitterColour_ = viewStyle_ ? QColor(255, 255, 255) : QColor(134, 134, 134);
    captionTextColour_ = QColor(255, 255, 255);
}

QString CDockingPaneWndTheme::SiteStyleSheet() const {
    return QStringLiteral("QMainWindow::separator { background: %1; width: %2px; height: %2px; }")
        .arg(splitterColour_.name())
        .arg(splitterWidth_);
}

void CDockingPaneWndTheme::DrawCaption(QPainter& painter, const QRect& rect, const QString& text) const {
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, QColor(145, 184, 213));
    fill.setColorAt(1, QColor(56, 106, 141));
    painter.fillRect(rect, fill);
    painter.setPen(captionTextColour_);
    // The title starts 6 pixels in and is centred vertically.
    painter.drawText(rect.adjusted(6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    // Drawn only on captions wider than 270 pixels, centred horizontally and 5 pixels below the
    // top.
    if (CaptionHasPicture(rect.width()))
        painter.drawPixmap(rect.left() + (rect.width() - picture_.width()) / 2, rect.top() + 5, picture_);
}

void CDockingPaneWndTheme::DrawCaptionButton(QPainter& painter, const QRect& rect, int buttonId,
                                             int state) const {
    auto it = buttonImages_.find(buttonId);
    if (it == buttonImages_.end() || it->second.isNull()) return;
    // The three states are stacked vertically in each strip, so state 2 reads rows 40 to 59.
    const QRect source(0, state * kCaptionButtonSize, kCaptionButtonSize, kCaptionButtonSize);
    painter.drawPixmap(rect, it->second, source);
}
