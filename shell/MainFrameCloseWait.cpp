#include "shell/MainFrameCloseWait.h"

#include <utility>

#include "shell/AppState.h"

MainFrameCloseWait::MainFrameCloseWait(const AppState& state, std::function<void()> done)
    : state_(state), done_(std::move(done)) {
    poll_.setInterval(kPollMs);
    QObject::connect(&poll_, &QTimer::timeout, [this] { OnPoll(); });
}

void MainFrameCloseWait::Start() {
    clock_.start();
    poll_.start();
}

void MainFrameCloseWait::OnPoll() {
    if ((state_.IsLogging() || state_.IsPortActive()) && clock_.elapsed() < limitMs_) return;
    poll_.stop();
    approved_ = true;
    done_();
}
