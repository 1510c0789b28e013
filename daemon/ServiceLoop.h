#pragma once
// The service's thread of events, without a GUI library: poll() over the descriptors it watches
// and a wake-up descriptor other threads write to, the timers due by the injected clock, until
// Exit. Everything but Wake belongs to the thread that runs it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Clock.h"

class ServiceLoopTimer;

class ServiceLoop {
  public:
    explicit ServiceLoop(const Clock& clock);
    ~ServiceLoop();
    ServiceLoop(const ServiceLoop&) = delete;
    ServiceLoop& operator=(const ServiceLoop&) = delete;

    // False, with the system's reason in Error(), when its wake-up descriptor could not be made.
    bool Ready() const { return wakeFd_ >= 0; }
    const std::string& Error() const { return error_; }

    // onReadable runs on the loop whenever fd has something to read (or was closed by its peer).
    void Watch(int fd, std::function<void()> onReadable);
    // Runs on the loop after a Wake.
    void SetWakeHandler(std::function<void()> onWake) { onWake_ = std::move(onWake); }
    // From any thread: the loop runs the wake handler soon. Wakes made before it runs count once.
    void Wake();

    // Runs until Exit is called; its status. -1 when the loop is not Ready or poll fails.
    int Run();
    void Exit(int status);

  private:
    friend class ServiceLoopTimer;
    void AddTimer(ServiceLoopTimer* timer);
    void RemoveTimer(ServiceLoopTimer* timer);
    bool HasTimer(const ServiceLoopTimer* timer) const;
    // Milliseconds until the first active timer is due, -1 with none.
    int MsToNextTimer() const;
    void RunDueTimers();

    struct Watched {
        int fd;
        std::function<void()> onReadable;
    };

    const Clock& clock_;
    int wakeFd_ = -1;
    std::string error_;
    std::function<void()> onWake_;
    std::vector<Watched> watched_;
    std::vector<ServiceLoopTimer*> timers_;
    bool exiting_ = false;
    int status_ = 0;
};
