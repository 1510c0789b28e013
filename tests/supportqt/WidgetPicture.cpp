#include "tests/supportqt/WidgetPicture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include "tests/supportqt/PumpEvents.h"

void SaveWidgetPicture(QWidget& widget, const QString& name, PictureSize size) {
    const QString folder = qEnvironmentVariable("TESSAVIEW_VIEW_PICTURES");
    if (folder.isEmpty()) return;
    // At least its preferred size: the offscreen screen caps a window's first size.
    if (size == PictureSize::kAtLeastPreferred) widget.resize(widget.size().expandedTo(widget.sizeHint()));
    PumpEvents();
    EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name)));
}
