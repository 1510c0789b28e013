#pragma once
// Saves a picture of a widget, drawn offscreen at no less than its preferred size (or at the size it has,
// when asked), into the folder named by TESSAVIEW_VIEW_PICTURES; nothing when it is not set.

#include <QString>

class QWidget;

enum class PictureSize { kAtLeastPreferred, kAsItIs };
void SaveWidgetPicture(QWidget& widget, const QString& name,
                       PictureSize size = PictureSize::kAtLeastPreferred);
