#include "loaders/ShownLoaderHost.h"

#include <vector>

#include "loaders/LoaderLogLine.h"

ShownLoaderHost::ShownLoaderHost(LoaderLink& link, RepeatingTimer& timer, const LocalClock& localClock,
                                 LoaderSessionState& state, size_t logPieces)
    : LinkLoaderHost(link), timer_(timer), localClock_(localClock), state_(state), logPieces_(logPieces) {}

void ShownLoaderHost::SetTimer(int periodMs) {
    if (periodMs <= 0) {
        timer_.Stop();
        return;
    }
    timer_.Start(periodMs, [this] {
        if (state_.running) OnRunTimer();
    });
}

void ShownLoaderHost::Log(const std::string& text) { AppendLog(LoaderLogLine(localClock_, text)); }

void ShownLoaderHost::AppendLog(const std::string& text) {
    std::vector<std::string>& log = state_.log;
    if (log.size() >= logPieces_) log.erase(log.begin());
    log.push_back(text);
    TellObservers([&](LoaderSessionObserver& observer) { observer.OnLoaderLog(text); });
}

void ShownLoaderHost::SetStatus(const std::string& text) {
    state_.status = text;
    TellObservers([&](LoaderSessionObserver& observer) { observer.OnLoaderProgress(state_); });
}

void ShownLoaderHost::SetProgress(int percent) {
    state_.progress = percent;
    TellObservers([&](LoaderSessionObserver& observer) { observer.OnLoaderProgress(state_); });
}

void ShownLoaderHost::ShowMessage(const std::string& text, Icon icon) {
    TellObservers([&](LoaderSessionObserver& observer) { observer.OnLoaderMessage(text, icon); });
}

void ShownLoaderHost::EndDialog(Outcome outcome) {
    timer_.Stop();
    state_.running = false;
    state_.outcome = outcome;
    TellObservers([&](LoaderSessionObserver& observer) { observer.OnLoaderEnded(outcome); });
}
