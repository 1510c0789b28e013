#include "model/ReceiverEpochCycle.h"

#include <algorithm>
#include <numeric>

namespace {

int64_t MillisecondsOf(const GpsTime& time) {
    return int64_t(time.week) * kGpsMsPerWeek + time.millisecondsOfWeek;
}

}  // namespace

std::optional<ReceiverEpochReport> ReceiverEpochCycle::Begin(const GpsTime& time, MessageId id) {
    const int64_t ms = MillisecondsOf(time);
    if (epoch_ != 0 && ms == epochMs_ && !Seen(id)) return std::nullopt;
    std::optional<ReceiverEpochReport> untold;
    if (epoch_ != 0) {
        if (untold_ != ReceiverStateChange::kNone) untold = ReceiverEpochReport{untold_, epochTime_};
        Close();
    }
    ++epoch_;
    epochMs_ = ms;
    epochTime_ = time;
    seen_.clear();
    untold_ = ReceiverStateChange::kNone;
    return untold;
}

std::optional<ReceiverEpochReport> ReceiverEpochCycle::Read(MessageId id, ReceiverStateMask changes) {
    if (epoch_ == 0) return std::nullopt;
    untold_ |= changes;
    FrameRecord& record = frames_[id];
    if (record.epochs == 0 || record.lastEpoch != epoch_) {
        if (record.epochs > 0 && epochMs_ > record.lastMs)
            record.periodMs = std::gcd(record.periodMs, epochMs_ - record.lastMs);
        record.lastMs = epochMs_;
        record.lastEpoch = epoch_;
        ++record.epochs;
        record.misses = 0;
    }
    if (!Seen(id)) {
        for (MessageId earlier : seen_) frames_[earlier].followers.insert(id);
        seen_.push_back(id);
    }
    if (untold_ == ReceiverStateChange::kNone || !EndsCycle(record)) return std::nullopt;
    const ReceiverEpochReport report{untold_, epochTime_};
    untold_ = ReceiverStateChange::kNone;
    return report;
}

bool ReceiverEpochCycle::Seen(MessageId id) const {
    return std::find(seen_.begin(), seen_.end(), id) != seen_.end();
}

bool ReceiverEpochCycle::Due(const FrameRecord& record) const {
    if (record.lastEpoch == epoch_) return false;
    const int64_t since = epochMs_ - record.lastMs;
    if (since == 0) return record.lastEpoch + 1 == epoch_;
    if (record.periodMs <= 0) return true;
    return since > 0 && since % record.periodMs == 0;
}

bool ReceiverEpochCycle::EndsCycle(const FrameRecord& record) const {
    if (record.epochs < kEpochsToLearn) return false;
    for (MessageId follower : record.followers) {
        auto found = frames_.find(follower);
        if (found != frames_.end() && Due(found->second)) return false;
    }
    return true;
}

void ReceiverEpochCycle::Close() {
    std::vector<MessageId> forgotten;
    for (auto& [id, record] : frames_) {
        if (!Due(record)) continue;
        if (++record.misses >= kMissesToForget) forgotten.push_back(id);
    }
    for (MessageId id : forgotten) {
        frames_.erase(id);
        for (auto& [other, record] : frames_) record.followers.erase(id);
    }
}
