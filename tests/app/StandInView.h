#pragma once
// A message view for the composition's tests: a plain page that asks its tab host for its tab
// on WM_SHOW_MESSAGE_VIEW, as the view base does.

#include <QWidget>

#include "frameapi/MessageTabHost.h"
#include "frameapi/MessageViewMessages.h"
#include "frameapi/TabbedView.h"

class StandInView : public QWidget, public TabbedView {
  public:
    explicit StandInView(QWidget* tabHost, int flags = kViewFlagListed)
        : QWidget(tabHost), host_(dynamic_cast<MessageTabHost*>(tabHost)), flags_(flags) {
        hide();
    }

    QWidget* ViewWidget() override { return this; }
    void SetTitle(const QString& title) override { title_ = title; }
    QString GetTitle() const override { return title_; }
    void SetViewId(int id) override { id_ = id; }
    int GetViewId() const override { return id_; }
    int GetTabParam() const override { return 1; }
    int GetViewFlags() const override { return flags_; }
    void OnTabActivated() override {}
    void OnTabDeactivated() override {}

    intptr_t OnWindowMessage(WindowMessage& msg) override {
        if (msg.id != WM_SHOW_MESSAGE_VIEW) return 0;
        // The tab host, which the tab's page is not a direct child of.
        if (host_) host_->ShowViewTab(msg.lParam != 0, title_, this);
        return 0;
    }

  private:
    MessageTabHost* host_;
    int flags_;
    QString title_;
    int id_ = 0;
};
