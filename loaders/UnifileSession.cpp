#include "loaders/UnifileSession.h"

#include <ctime>
#include <utility>

#include "loaders/tables/TraceFileAppender.h"

UnifileSession::UnifileSession(UnifileLink& port, RepeatingTimer& timer, const Clock& clock,
                               const LocalClock& localClock)
    : ShownLoaderHost(port, timer, localClock, state_.run, kLogPieces),
      port_(port),
      timer_(timer),
      clock_(clock),
      trace_(settings_, *this, [&localClock] {
          const LocalDateTime now = localClock.Now();
          std::tm local{};
          local.tm_hour = now.hour;
          local.tm_min = now.minute;
          local.tm_sec = now.second;
          return local;
      }),
      search_(port, timer, localClock, observers_) {
    port_.SetPacketHandler(
        [this](const std::string& name, const uint8_t* data, size_t size) { OnPacket(name, data, size); });
}

UnifileSession::~UnifileSession() {
    timer_.Stop();
    port_.UnsubscribeKeywords();
    port_.SetPacketHandler({});
}

bool UnifileSession::Start(const UnifileDownloadSetup& setup, const UnifileImageTable& table,
                           std::vector<UnifileCheckBox> boxes, const UnifileVersionRows& versions,
                           const std::vector<std::string>& replyKeywords) {
    if (Running() || search_.State().running) return false;
    engine_.reset();
    state_ = {};
    state_.run.running = true;
    state_.versions = versions;
    state_.boxes = boxes;
    table_ = table;
    port_.UnsubscribeKeywords();
    if (!replyKeywords.empty()) port_.SubscribeKeywords(replyKeywords);
    UnifileDownloadHost& host = *this;
    engine_ = std::make_unique<UnifileDownloadEngine>(setup, table_, std::move(boxes), settings_, trace_, host,
                                                      clock_);
    engine_->Start();
    return true;
}

bool UnifileSession::StartSearch(int baud, const std::string& portName, char parityLetter, bool networkTcp,
                                 int tickMs) {
    if (Running() || search_.State().running) return false;
    search_.Start(baud, portName, parityLetter, networkTcp, tickMs);
    return true;
}

void UnifileSession::Close() {
    if (Running()) engine_->Close();
}

void UnifileSession::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    if (search_.State().running)
        search_.OnPacket(name, data, size);
    else if (Running())
        engine_->OnPacket(name, data, size);
}

void UnifileSession::SetWindowTitle(const std::string& title) {
    state_.title = title;
    TellShown();
}

void UnifileSession::SetBoxText(int box, const std::string& text) {
    // Only boxes that show an image of the file.
    if (box < 0 || size_t(box) >= state_.boxes.size()) return;
    state_.boxes[size_t(box)].text = text;
    TellShown();
}

void UnifileSession::SetFirmwareLoadActive(bool active) {
    state_.firmwareLoadActive = active;
    TellShown();
}

void UnifileSession::TellShown() {
    observers_.Tell([&](UnifileSessionObserver& observer) { observer.OnUnifileShown(state_); });
}

bool UnifileSession::AppendFileLine(const std::string& path, const std::string& line) {
    return TraceFileAppender::Append(path, line);
}
