#pragma once

class TabbedView;

// How a view reaches the other message views of the frame.
class ViewNavigator {
  public:
    virtual ~ViewNavigator() = default;
    // Shows the view's tab, as its item in the "Views" pane does.
    virtual void ShowView(int viewId) = 0;
    // The registered view with the id; null when there is none.
    virtual TabbedView* FindView(int viewId) const = 0;
};
