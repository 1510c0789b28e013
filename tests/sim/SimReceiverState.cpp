/*
 * Holds the simulated receiver's state and drives its output timing. Streams map to a period and a
 * next due time; TakeDueOutputs reports those due and moves each on, and MsUntilNextOutput tells
 * the caller how long to wait. Frames carry a week and time of week that steps 100 ms per built
 * output or, after UseEpochs, moves only when BeginEpoch starts a new epoch. Port speeds keep a
 * session copy and a power-on copy, and Restart copies the second over the first.
 */
#include "tests/sim/SimReceiverState.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "tests/sim/SimulatedReceiverProtocol.h"

namespace {

constexpr uint32_t kTowStepMs = 100;
// 604800000 ms; at this value the time of week wraps to 0 and the week counts on.
constexpr uint32_t kMsPerWeek = 7u * 24 * 3600 * 1000;
// What the serial ports run at until told otherwise.
constexpr int kDefaultPortSpeed = 115200;

}  // namespace

SimReceiverState::SimReceiverState(std::string portIdentity, const Clock& clock)
    : portIdentity_(std::move(portIdentity)),
      clock_(clock),
      versionReply_(SimulatedReceiverProtocol::kVersionReply) {
    for (const char* port : {"1", "2", "3", "4", "5", "6"}) portSpeeds_[port] = kDefaultPortSpeed;
    // The own port is added unless its name is already one of "1" to "6", and then keeps that
    // port's entry.
    portSpeeds_.try_emplace(portIdentity_, kDefaultPortSpeed);
    // Taken once every port exists, so both maps have the same keys from here on.
    powerOnSpeeds_ = portSpeeds_;
}

int SimReceiverState::PortSpeed(const std::string& port) const {
    const auto found = portSpeeds_.find(port);
    // 0 also for an unknown port, the same as a port that answers at any speed; HasPort tells them
    // apart.
    return found == portSpeeds_.end() ? 0 : found->second;
}

bool SimReceiverState::SetPortSpeed(const std::string& port, int baud) {
    const auto found = portSpeeds_.find(port);
    if (found == portSpeeds_.end()) return false;
    found->second = baud;
    return true;
}

bool SimReceiverState::SetPowerOnPortSpeed(const std::string& port, int baud) {
    // An unknown port is refused before the power-on map could gain a key.
    if (!SetPortSpeed(port, baud)) return false;
    powerOnSpeeds_[port] = baud;
    return true;
}

void SimReceiverState::Restart() {
    mode_ = SimMode::kApplication;
    // operator[] adds no key here, since both maps hold the own port from construction.
    const int ownSpeed = portSpeeds_[portIdentity_];
    portSpeeds_ = powerOnSpeeds_;
    const int powerOn = portSpeeds_[portIdentity_];
    // The line changes only when the power-on speed is not 0 and differs: at 9600 now and 115200
    // at power-on, 115200 is requested.
    if (powerOn != 0 && powerOn != ownSpeed) RequestLineSpeed(powerOn);
}

std::string SimReceiverState::BuildOutput(const std::string& name) {
    // Text outputs leave the time of week alone; only frame and sentence outputs step it.
    if (!catalog_.Streams(name)) return catalog_.BuildText(name);
    if (epochStepMs_ == 0) {
        // Without epochs each built output moves time 100 ms on: 604799900 becomes 604800000,
        // which wraps to 0 of the next week.
        towMs_ += kTowStepMs;
        if (towMs_ >= kMsPerWeek) {
            towMs_ -= kMsPerWeek;
            ++week_;
        }
    }
    return catalog_.BuildFrame(name, FrameHeader{week_, towMs_, 0, 3});
}

void SimReceiverState::UseEpochs(uint16_t week, uint32_t towMs, uint32_t stepMs) {
    week_ = week;
    // A towMs of a week or more is reduced modulo a week without moving the week on.
    towMs_ = towMs % kMsPerWeek;
    epochStepMs_ = stepMs;
    epochBegun_ = false;
    // The grid starts now: streams started later still fall due at whole periods from this point.
    epochGrid_ = clock_.Now();
}

void SimReceiverState::BeginEpoch() {
    if (epochStepMs_ == 0) return;
    // The first epoch is at the start time.
    if (!std::exchange(epochBegun_, true)) return;
    // Summed in 64 bits so the addition cannot wrap, and whole weeks carry into week_: 604700000
    // plus a 200000 ms step gives 100000 of the next week.
    const uint64_t tow = uint64_t(towMs_) + epochStepMs_;
    week_ = uint16_t(week_ + tow / kMsPerWeek);
    towMs_ = uint32_t(tow % kMsPerWeek);
}

void SimReceiverState::StartOutput(const std::string& name, std::chrono::steady_clock::duration period) {
    const Clock::TimePoint now = clock_.Now();
    streams_[name] = {period, NextDue(now, period)};
}

Clock::TimePoint SimReceiverState::NextDue(Clock::TimePoint now,
                                              std::chrono::steady_clock::duration period) const {
    // Without epochs, or for a period of 0 or less, the stream is due one period after now.
    if (epochStepMs_ == 0 || period.count() <= 0) return now + period;
    // The next whole period on the grid after now: with the grid at 0 s and a 1 s period, now at
    // 2.3 s or exactly 2 s both give 3 s.
    return epochGrid_ + ((now - epochGrid_) / period + 1) * period;
}

void SimReceiverState::StopOutput(const std::string& name) { streams_.erase(name); }

std::string SimReceiverState::OutputList() const {
    std::string list;
    for (const auto& [name, stream] : streams_) {
        const double seconds = std::chrono::duration<double>(stream.period).count();
        char line[96];
        // %g gives the shortest form: 0.5 prints as 0.5, 1.0 as 1.
        std::snprintf(line, sizeof line, "[OUTPUT]%s,ONTIME,%g\r\n", name.c_str(), seconds);
        list += line;
    }
    return list;
}

std::vector<std::string> SimReceiverState::TakeDueOutputs(Clock::TimePoint now) {
    std::vector<std::string> due;
    for (auto& [name, stream] : streams_) {
        if (stream.next > now) continue;
        due.push_back(name);
        // Stepping on from its own due time keeps small delays from drifting the schedule; if that
        // is still not after now, it jumps to the next due time after now, so one call yields one
        // output.
        stream.next += stream.period;
        if (stream.next <= now) stream.next = NextDue(now, stream.period);
    }
    return due;
}

int SimReceiverState::MsUntilNextOutput(Clock::TimePoint now) const {
    int least = -1;
    for (const auto& [name, stream] : streams_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(stream.next - now).count();
        // An overdue stream counts as 0, not as a negative wait.
        const int ms = int(std::max<long long>(0, left));
        if (least < 0 || ms < least) least = ms;
    }
    return least;
}

std::string SimReceiverState::Setting(const std::string& keyword) const {
    const auto found = settings_.find(keyword);
    return found != settings_.end() ? found->second : std::string();
}

void SimReceiverState::SetSetting(const std::string& keyword, std::string value) {
    settings_[keyword] = std::move(value);
}
