#pragma once
// A dialog's controls carry their template ids as object names, so the frame's loaders and the
// tests find them by id.

#include <QString>
#include <QWidget>

inline QString ControlName(int id) { return QStringLiteral("Control%1").arg(id); }

template <typename Widget>
Widget* NameControl(Widget* widget, int id) {
    widget->setObjectName(ControlName(id));
    return widget;
}

template <typename Widget = QWidget>
Widget* FindControl(const QWidget& dialog, int id) {
    return dialog.findChild<Widget*>(ControlName(id));
}
