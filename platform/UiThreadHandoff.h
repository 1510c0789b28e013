#pragma once

#include <functional>

#include "platform/MessageRouter.h"
#include "platform/MessageTarget.h"

// Hands calls from any thread to the thread that owns the router (the UI thread), in the order
// they were posted. A window of the router for as long as it lives: calls still pending when it
// goes are dropped, never run. Construct and destroy it on the UI thread; the router outlives it.
class UiThreadHandoff final : public MessageTarget {
  public:
    // Posted to the handoff's own window; the payload carries the call.
    static constexpr uint32_t kMessageId = 0x7F0;

    explicit UiThreadHandoff(MessageRouter& router);
    ~UiThreadHandoff() override;
    UiThreadHandoff(const UiThreadHandoff&) = delete;
    UiThreadHandoff& operator=(const UiThreadHandoff&) = delete;

    // Safe from any thread; false when the call was refused (dropped and counted by the router).
    bool Post(std::function<void()> call) const;

    intptr_t OnWindowMessage(WindowMessage& msg) override;

  private:
    MessageRouter& router_;
    const WindowHandle handle_;
};
