#pragma once
// Saves a picture of a widget, drawn offscreen at no less than its preferred size, into the folder named by
// TESSAVIEW_VIEW_PICTURES; nothing when it is not set.

#include <QString>

class QWidget;

void SaveWidgetPicture(QWidget& widget, const QString& name);
