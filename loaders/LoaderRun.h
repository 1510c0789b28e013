#pragma once
// One upload as a progress window drives it: prepared off the UI thread where it has to read a
// file first, started once the window is on screen (and the preparation's result handed over),
// cancelled by the user, ticked by the window's timer and fed the packets of the names it
// subscribed. EngineLoaderRun adapts any loader engine with those four calls, and with
// Preparation where the engine has one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class Event;

// Work on the progress window's worker before Start, which stops at its checkpoints once stop is
// set. What it returns hands its result over on the UI thread, right before Start.
using LoaderPreparation = std::function<std::function<void()>(const Event& stop)>;

class LoaderRun {
  public:
    virtual ~LoaderRun() = default;

    // Empty: the run starts at once.
    virtual LoaderPreparation Preparation() { return {}; }
    virtual void Start() = 0;
    virtual void Cancel() = 0;
    virtual void OnTimer() = 0;
    virtual void OnPacket(const std::string& name, const uint8_t* data, size_t size) = 0;
};

template <typename Engine>
class EngineLoaderRun final : public LoaderRun {
  public:
    template <typename... Args>
    explicit EngineLoaderRun(Args&&... args) : engine_(std::forward<Args>(args)...) {}

    LoaderPreparation Preparation() override {
        if constexpr (requires { engine_.Preparation(); })
            return engine_.Preparation();
        else
            return {};
    }
    void Start() override { engine_.Start(); }
    void Cancel() override { engine_.Cancel(); }
    void OnTimer() override { engine_.OnTimer(); }
    void OnPacket(const std::string& name, const uint8_t* data, size_t size) override {
        engine_.OnPacket(name, data, size);
    }

  private:
    Engine engine_;
};
