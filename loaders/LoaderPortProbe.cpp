#include "loaders/LoaderPortProbe.h"

void LoaderPortProbe::Shown(int64_t nowMs) {
    shownAtMs_ = nowMs;
    awaitingPing_ = true;
}

uint8_t LoaderPortProbe::OnReply(const std::string& text) {
    receiverPortId_ = ReceiverPortIdFromWord(FirstReplyWord(text), table_);
    awaitingPing_ = false;
    return receiverPortId_;
}

LoaderPortProbe::TickResult LoaderPortProbe::OnTick(int64_t nowMs) {
    if (nowMs - shownAtMs_ < kWaitMs) return TickResult::kEarly;
    const bool silent = awaitingPing_;
    awaitingPing_ = false;
    return silent ? TickResult::kSilent : TickResult::kAnswered;
}
