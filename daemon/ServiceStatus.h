#pragma once
// The service's one-line status for systemd ("receiving, 10 Hz, 2 gpsd clients", with the base
// station's state after it when the service is a base) and how many
// solutions a second the receiver sends, counted from the receiver state's fix times. Qt-free;
// on the router's thread, as the model.

#include <cstdint>
#include <optional>
#include <string>

#include "basestation/BaseStationState.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverStateObserver.h"
#include "platform/Clock.h"

struct ServiceState {
    enum class Link { kConnecting, kReceiving, kLost, kStopping };
    Link link = Link::kConnecting;
    std::string receiver;  // the port's path or the network address
    int solutionsPerSecond = 0;
    int gpsdClients = 0;
    // Empty when the stream is not shared.
    std::optional<int> shareClients;
    // Empty when the service is no base station.
    std::optional<BaseStationState> base;
};

class ServiceStatus final : private ReceiverStateObserver {
  public:
    // The model and the clock outlive the status.
    ServiceStatus(ReceiverModel& model, const Clock& clock);
    ~ServiceStatus();
    ServiceStatus(const ServiceStatus&) = delete;
    ServiceStatus& operator=(const ServiceStatus&) = delete;

    // The solutions a second since the last call, rounded.
    int TakeSolutionRate();

    static std::string Text(const ServiceState& state);
    // "1 gpsd client", "2 gpsd clients".
    static std::string Counted(long long count, const char* what);

  private:
    static std::string Line(const ServiceState& state);
    void OnReceiverState(const ReceiverState& state, ReceiverStateMask changes,
                         const ReceiverUpdate& packet) override;

    ReceiverModel& model_;
    const Clock& clock_;
    int64_t countedSinceMs_;
    int solutions_ = 0;
};
