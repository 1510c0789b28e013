#pragma once
// A message view for tests: records every packet and state report the base hands it; onPacket adds
// behaviour.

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
    using CMessageViewBase::SetStateMask;
    using CMessageViewBase::SetViewFlags;

    std::vector<Seen> seen;
    // The state reports handed to it.
    std::vector<ReceiverEpochReport> reports;
    std::function<void(const ReceiverUpdate&)> onPacket;

  protected:
    void OnUpdate(const ReceiverUpdate& update) override {
        seen.push_back(
            {std::string(update.name), update.sourceId, std::string(update.data, size_t(update.length))});
        if (onPacket) onPacket(update);
    }
    void OnStateUpdate(const ReceiverState&, const ReceiverEpochReport& report) override {
        reports.push_back(report);
    }
};
