#pragma once
// A registered tool dialog or message view as the frame's menus and "Close All" reach it.

#include <QString>

class QWidget;

struct CDynamicToolbarItem {
    QString name;
    QWidget* window = nullptr;
    int id = 0;
    int imageId = -1;  // -1 for views
    bool visible = false;
};
