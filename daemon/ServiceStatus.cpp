#include "daemon/ServiceStatus.h"

#include "daemon/ServiceBaseReport.h"
#include "model/ReceiverStateMask.h"
#include "ntrip/SecretText.h"

ServiceStatus::ServiceStatus(ReceiverModel& model, const Clock& clock)
    : model_(model), clock_(clock), countedSinceMs_(clock.NowMs()) {
    model_.AddStateObserver(*this);
}

ServiceStatus::~ServiceStatus() { model_.RemoveStateObserver(*this); }

std::string ServiceStatus::Counted(long long count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

int ServiceStatus::TakeSolutionRate() {
    const int64_t now = clock_.NowMs();
    const int64_t elapsed = now - countedSinceMs_;
    const int rate = elapsed > 0 ? int((solutions_ * 1000 + elapsed / 2) / elapsed) : 0;
    countedSinceMs_ = now;
    solutions_ = 0;
    return rate;
}

std::string ServiceStatus::Text(const ServiceState& state) {
    // The receiver is named as the user gave it, which may be any text: its password never shows.
    return WithoutUrlPasswords(Line(state));
}

std::string ServiceStatus::Line(const ServiceState& state) {
    switch (state.link) {
        case ServiceState::Link::kConnecting:
            return "connecting to " + state.receiver;
        case ServiceState::Link::kLost:
            return "receiver lost, opening " + state.receiver + " again";
        case ServiceState::Link::kStopping:
            return "stopping";
        case ServiceState::Link::kReceiving:
            break;
    }
    std::string text = "receiving, " + std::to_string(state.solutionsPerSecond) + " Hz, " +
                       Counted(state.gpsdClients, "gpsd client");
    if (state.shareClients) text += ", " + Counted(*state.shareClients, "TCP client");
    if (state.base) text += ", " + ServiceBaseReport::StatusText(*state.base);
    return text;
}

void ServiceStatus::OnReceiverState(const ReceiverState&, ReceiverStateMask changes, const ReceiverUpdate&) {
    if (changes & ReceiverStateChange::kFixTime) ++solutions_;
}
