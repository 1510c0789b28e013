#pragma once
// The look of the shortcut bar that holds the task panel: its item buttons in the blue and gold
// gradients, the icon-title font.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

class CShortcutBarWndTheme {
  public:
    CShortcutBarWndTheme();
    virtual ~CShortcutBarWndTheme() = default;

    virtual void RefreshMetrics();

    QFont Font() const { return font_; }
    // state: 0 normal, 1 hot, 2 pressed, 3 selected.
    void DrawItem(QPainter& painter, const QRect& rect, const QString& caption, int state) const;
    void DrawFrame(QPainter& painter, const QRect& rect) const;

  private:
    QFont font_;
};
