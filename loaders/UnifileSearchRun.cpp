#include "loaders/UnifileSearchRun.h"

#include <vector>

#include "loaders/LoaderLogLine.h"

namespace {

const std::vector<std::string> kSearchKeywords{"[PING]", "[PIOPING]", "[VERSION]", "[PIOVERSION]", "[PRODUCTINFO]"};

}  // namespace

UnifileSearchRun::UnifileSearchRun(UnifileLink& port, RepeatingTimer& timer, const LocalClock& localClock,
                                   ObserverList<UnifileSessionObserver>& observers)
    : port_(port), timer_(timer), localClock_(localClock), observers_(observers) {}

UnifileSearchRun::~UnifileSearchRun() {
    if (state_.running) timer_.Stop();
}

void UnifileSearchRun::Start(int baud, const std::string& portName, char parityLetter, bool networkTcp,
                             int tickMs) {
    state_ = {};
    state_.running = true;
    networkTcp_ = networkTcp;
    tickMs_ = tickMs;
    UnifileConnectHost& host = *this;
    search_ = std::make_unique<UnifileConnectSearch>(host, baud, portName, parityLetter);
    port_.UnsubscribeKeywords();
    port_.SubscribeKeywords(kSearchKeywords);
    search_->Start();
}

void UnifileSearchRun::Stop() {
    if (state_.running) search_->Stop();
}

void UnifileSearchRun::AnswerLoadSilentUnit(bool yes) {
    if (state_.question.empty()) return;
    state_.question.clear();
    search_->AnswerLoadSilentUnit(yes);
}

void UnifileSearchRun::TakeHandOver() { state_.handedOver = false; }

void UnifileSearchRun::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    if (!state_.running || size < name.size()) return;
    std::string text(reinterpret_cast<const char*>(data) + name.size(), size - name.size());
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    search_->OnReply(name, text);
}

void UnifileSearchRun::Tell() {
    observers_.Tell([&](UnifileSessionObserver& observer) { observer.OnUnifileSearch(state_); });
}

bool UnifileSearchRun::SendText(const std::string& bytes) {
    return port_.SendBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void UnifileSearchRun::Log(const std::string& text) {
    const std::string line = LoaderLogLine(localClock_, text, " : ");
    state_.log.push_back(line);
    observers_.Tell([&](UnifileSessionObserver& observer) { observer.OnUnifileSearchLog(line); });
}

void UnifileSearchRun::StartTimer() {
    timer_.Start(tickMs_, [this] {
        if (state_.running) search_->Tick();
    });
}

void UnifileSearchRun::AskLoadSilentUnit(const std::string& text) {
    state_.question = text;
    Tell();
}

void UnifileSearchRun::SearchStopped() {
    port_.UnsubscribeKeywords();
    state_.running = false;
    Tell();
}

void UnifileSearchRun::RunDownload() {
    state_.handedOver = true;
    Tell();
}
