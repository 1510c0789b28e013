#pragma once
// A tab host that records what the views ask of it.

#include <QWidget>
#include <vector>

#include "frameapi/MessageTabHost.h"
#include "frameapi/TabbedView.h"

class FakeTabHost : public QWidget, public MessageTabHost {
  public:
    struct Call {
        bool show;
        QString title;
        TabbedView* view;
        bool operator==(const Call&) const = default;
    };

    void ShowViewTab(bool show, const QString& title, TabbedView* view) override {
        calls.push_back({show, title, view});
    }

    std::vector<Call> calls;
};
