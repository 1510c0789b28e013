#include "shell/CCommandBarsTheme.h"

QColor CCommandBarsTheme::BarControlTextColour(bool highlighted, bool pressed) {
    return highlighted || pressed ? QColor(0, 0, 0) : QColor();
}

QString CCommandBarsTheme::StyleSheet() const {
    const QString black = BarControlTextColour(true, true).name();
    return QStringLiteral(
               "QMenuBar::item:selected, QMenuBar::item:pressed { color: %1; background: rgb(253, 247, 214); "
               "}"
               "QToolBar QToolButton:hover, QToolBar QToolButton:pressed { color: %1; }")
        .arg(black);
}
