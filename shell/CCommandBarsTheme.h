#pragma once
// The look of the menu bar and the toolbars: a highlighted or pressed control on a bar shows
// black text; popup menus keep the desktop's colours.

#include <QColor>
#include <QString>

class CCommandBarsTheme {
  public:
    CCommandBarsTheme() = default;
    virtual ~CCommandBarsTheme() = default;

    virtual void RefreshMetrics() {}

    // Text colour of a control on a bar (not in a popup): black when highlighted or pressed;
    // an invalid colour means the desktop's own.
    static QColor BarControlTextColour(bool highlighted, bool pressed);
    // The style sheet of the menu bar and toolbars.
    QString StyleSheet() const;
};
