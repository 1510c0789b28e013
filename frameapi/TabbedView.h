#pragma once

#include <QString>

#include "platform/MessageTarget.h"

class QWidget;

// What the main frame and the message tab host need of a message view; the view base
// implements it, so the shell includes no view. A window of the program's router: the frame
// sends it WM_SHOW_MESSAGE_VIEW through OnWindowMessage.
class TabbedView : public MessageTarget {
  public:
    // View flags.
    // Bit 0: the view follows connection events while hidden, and its tab cannot be closed.
    static constexpr int kViewFlagAlwaysSubscribed = 1;
    // Bit 1: the view has an item in the frame, so ShowView and "Close All" reach it.
    static constexpr int kViewFlagListed = 2;

    // The page of the view's tab.
    virtual QWidget* ViewWidget() = 0;

    virtual void SetTitle(const QString& title) = 0;
    virtual QString GetTitle() const = 0;
    virtual void SetViewId(int id) = 0;
    virtual int GetViewId() const = 0;
    virtual int GetTabParam() const = 0;
    virtual int GetViewFlags() const = 0;

    // The tab host's notifications, when the view's tab becomes or stops being current.
    virtual void OnTabActivated() = 0;
    virtual void OnTabDeactivated() = 0;
};
