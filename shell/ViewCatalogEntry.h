#pragma once

#include <QPixmap>

// What the main window shows of one message view: its ids, texts and image. The program's
// catalog row of a view (ids, title, icon and maker, in app/) carries one.
struct ViewCatalogEntry {
    int viewId;             // what the view is registered and found under
    const char* className;  // what the program builds for it
    // A description, then the tab title after the last newline.
    const char* title;
    // The "Detailed Views" menu command and "Views" pane item, both captioned with caption; both 0
    // for a view with neither, which is shown at start-up.
    int menuCommand;
    const char* caption;
    int taskItem;
    QPixmap (*icon)();  // the "Views" item's 24 x 24 image; null with no item
};
