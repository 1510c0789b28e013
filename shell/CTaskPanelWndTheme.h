#pragma once
// The look of the "Views" task panel: blue caption gradients with white text, pale item rows
// with a dotted separator, and the gold highlight of the hot, pressed or selected item.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QRect>
#include <QString>

class QPainter;

class CTaskPanelWndTheme {
  public:
    CTaskPanelWndTheme();
    virtual ~CTaskPanelWndTheme() = default;

    virtual void RefreshMetrics();

    int GroupCaptionHeight() const { return captionHeight_; }
    QColor Background() const { return background_; }
    QColor CaptionTextColour() const { return captionText_; }
    QColor ItemTextColour() const { return itemText_; }
    QMargins GroupOuterMargins() const { return QMargins(0, 0, 0, 0); }
    QMargins GroupInnerMargins() const { return QMargins(0, 0, 0, 0); }
    QMargins ItemInnerMargins() const { return QMargins(10, 2, 10, 2); }
    QFont CaptionFont() const { return captionFont_; }

    void DrawItemBackground(QPainter& painter, const QRect& rect, bool highlighted) const;
    void DrawGroupCaptionBackground(QPainter& painter, const QRect& rect, bool expandable,
                                    bool expanded) const;
    void DrawGroupCaptionText(QPainter& painter, const QRect& rect, const QString& text, bool focused) const;
    // The wrapped height of a caption of the given width, plus 10 pixels.
    int MeasureCaption(const QString& text, int width) const;

  private:
    int captionHeight_ = 35;
    QColor background_;
    QColor captionFrom_;
    QColor captionTo_;
    QColor captionText_;
    QColor itemText_;
    QFont captionFont_;
};
