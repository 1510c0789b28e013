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

    TestView(const ReceiverWindowServices& services, QWidget* owner) : CMessageViewBase(services, owner) {}

    using CMessageViewBase::Content;
    using CMessageViewBase::ExceptionReport;
    using CMessageViewBase::SetViewFlags;

    std::vector<Seen> seen;
    std::function<void(const CQZTFlexIOPacket&)> onPacket;

  protected:
    void OnPacket(const CQZTFlexIOPacket& packet) override {
        seen.push_back(
            {packet.GetName(), packet.GetSourceId(), std::string(packet.GetData(), packet.GetLength())});
        if (onPacket) onPacket(packet);
    }
};
