#pragma once
// One upload as a progress window drives it: started once the window is on screen, cancelled by
// the user, ticked by the window's timer and fed the packets of the names it subscribed.
// EngineLoaderRun adapts any loader engine with those four calls.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class LoaderRun {
  public:
    virtual ~LoaderRun() = default;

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

    void Start() override { engine_.Start(); }
    void Cancel() override { engine_.Cancel(); }
    void OnTimer() override { engine_.OnTimer(); }
    void OnPacket(const std::string& name, const uint8_t* data, size_t size) override {
        engine_.OnPacket(name, data, size);
    }

  private:
    Engine engine_;
};
