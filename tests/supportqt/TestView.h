#pragma once
// A message view for tests: records every packet the base hands it; onPacket adds behaviour.

#include <functional>
#include <string>
#include <vector>

#include "views/CMessageViewBase.h"

class TestView : public CMessageViewBase {
  public:
    struct Seen {
        std::string name;
        int sourceId;
        std::string bytes;
    };

    TestView(const ReceiverWindowServices& services, ReceiverModel& model, QWidget* owner)
        : CMessageViewBase(services, model, owner) {}

    using CMessageViewBase::Content;
    using CMessageViewBase::ExceptionReport;
    using CMessageViewBase::SetViewFlags;

    std::vector<Seen> seen;
    std::function<void(const ReceiverUpdate&)> onPacket;

  protected:
    void OnUpdate(const ReceiverUpdate& update) override {
        seen.push_back(
            {std::string(update.name), update.sourceId, std::string(update.data, size_t(update.length))});
        if (onPacket) onPacket(update);
    }
};
