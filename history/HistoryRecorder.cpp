#include "history/HistoryRecorder.h"

#include "history/HistoryStateParts.h"
#include "history/HistoryTime.h"
#include "model/SkyFromMeasurements.h"

namespace {

// A channel status this much older than the measurements is no longer the receiver's sky.
constexpr double kChannelStatusStaleS = 10;

// A time this far behind the epoch being gathered is a new input, not a late frame.
constexpr double kNewInputS = 60;

}  // namespace

HistoryRecorder::HistoryRecorder(ReceiverHistory& history, const GlonassChannelTable& glonassChannels)
    : history_(history),
      signals_(glonassChannels),
      epoch_([this](const HistoryEpoch& epoch) { history_.Append(epoch); }) {}

void HistoryRecorder::OnReceiverEpoch(const ReceiverState& state, const ReceiverEpochReport& report) {
    using namespace ReceiverStateChange;
    // Replies and frames outside the receiver's cycle carry no epoch.
    if (!report.time) return;
    if (report.changes & kFix) TakeFix(state);
    if (report.changes & kMeasurements) TakeMeasurements(state);
    if (report.changes & kSky) TakeSky(state);
    epoch_.Close();
}

void HistoryRecorder::EndEpoch() { epoch_.Close(); }

void HistoryRecorder::Reset() {
    latest_.reset();
    epoch_.Reset();
    signals_.Reset();
}

HistoryEpoch* HistoryRecorder::PartAt(HistoryTime time) {
    if (latest_ && time < *latest_ - kNewInputS) Reset();
    if (!latest_ || time > *latest_) latest_ = time;
    return epoch_.Part(time);
}

void HistoryRecorder::TakeMeasurements(const ReceiverState& state) {
    if (!state.measurements.epoch) return;
    const HistoryTime time = HistoryTimeOf(*state.measurements.epoch);
    HistoryEpoch* epoch = PartAt(time);
    if (!epoch) return;
    epoch->signals = signals_.Read(state.measurements, time);
    // Without a recent channel status the satellites are the ones the measurements name.
    const bool statusFresh =
        state.sky.epoch && time - HistoryTimeOf(*state.sky.epoch) <= kChannelStatusStaleS;
    if (!epoch_.satellitesFromStatus && !statusFresh) {
        const ReceiverSky sky = SkyFromMeasurements(state);
        HistorySatellitesOf(sky, epoch->satellites);
        HistoryUsedInSky(sky, epoch_.UsedInSky());
    }
}

void HistoryRecorder::TakeSky(const ReceiverState& state) {
    HistoryEpoch* epoch = state.sky.epoch ? PartAt(HistoryTimeOf(*state.sky.epoch)) : epoch_.Current();
    if (!epoch) return;
    HistorySatellitesOf(state.sky, epoch->satellites);
    epoch_.satellitesFromStatus = true;
    HistoryUsedInSky(state.sky, epoch_.UsedInSky());
}

void HistoryRecorder::TakeFix(const ReceiverState& state) {
    HistoryEpoch* epoch = state.fix.gpsTime ? PartAt(HistoryTimeOf(*state.fix.gpsTime)) : epoch_.Current();
    if (!epoch) return;
    if (HistoryTakesFix(state.fix))
        HistoryFixOf(state.fix, epoch_.NewFix());
    else
        epoch_.DropFix();
}
