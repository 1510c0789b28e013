#pragma once
// The look of the report lists of the message views: striped rows (odd rows grey), pale yellow
// selection with black text, solid vertical grid lines.

#include <QColor>

class QAbstractItemView;

class CReportTheme {
  public:
    // windowBackground: the control background is the window colour (1) or the button face (0).
    explicit CReportTheme(bool windowBackground);
    virtual ~CReportTheme() = default;

    virtual void RefreshMetrics();

    bool HasWindowBackground() const { return windowBackground_; }
    QColor ControlBackground() const { return background_; }
    QColor SelectedRowBackground() const { return QColor(255, 255, 203); }
    QColor SelectedRowText() const { return QColor(0, 0, 0); }
    // Rows with an odd 0-based index are grey; even rows keep the control background.
    QColor RowBackground(int row) const;

    // Gives the list these colours: alternating rows use the odd-row grey.
    void Apply(QAbstractItemView* view) const;

  private:
    bool windowBackground_;
    QColor background_;
};
