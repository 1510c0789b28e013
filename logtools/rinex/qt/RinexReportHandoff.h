#pragma once
// Takes a conversion's reports on its thread and hands each, in order, to the dialog's own
// RinexReporter on the UI thread; while held (a question to the user is open) they wait and
// Release passes them on. Construct and destroy it on the UI thread, before the conversion's
// thread and after it: reports still pending when it goes are dropped.

#include <cstdint>
#include <functional>
#include <string>

#include "logtools/rinex/RinexReporter.h"
#include "platform/HeldCalls.h"
#include "platform/UiThreadHandoff.h"

class RinexReportHandoff final : public RinexReporter {
  public:
    // target hears every report on the UI thread, the router's; both must outlive this object.
    RinexReportHandoff(MessageRouter& router, RinexReporter& target) : target_(target), handoff_(router) {}

    void Hold() { held_.Hold(); }
    void Release() { held_.Release(); }
    bool IsHeld() const { return held_.IsHeld(); }

    // RinexReporter, called on the conversion's thread.
    void Progress(int64_t bytes, int percent) override;
    void Status(const std::string& text) override;
    void LeapSeconds(const std::string& text) override;
    void Notice(const std::string& text) override;
    void Result(int code) override;

  private:
    void Post(std::function<void()> call);

    RinexReporter& target_;
    HeldCalls held_;
    UiThreadHandoff handoff_;
};
