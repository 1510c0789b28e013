#pragma once

#include <QString>

class TabbedView;

// What a view needs of the window that holds it as a tab.
class MessageTabHost {
  public:
    virtual ~MessageTabHost() = default;
    // show: selects the view's tab, adding it with the title when absent; hide: removes its tabs.
    virtual void ShowViewTab(bool show, const QString& title, TabbedView* view) = 0;
};
