#include "tests/sim/SimulatedReceiverProtocol.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "message/CZephMessageBase.h"
#include "tests/support/FrameWriter.h"

namespace {

constexpr uint32_t kTowStepMs = 100;
constexpr uint32_t kMsPerWeek = 7u * 24 * 3600 * 1000;
// "[" + name + "]": a bracket not closed within this many bytes opens no command.
constexpr size_t kMaxBracketedName = kMaxFrameNameLength + 2;

// Commands the receiver takes with a plain acknowledgement.
const std::set<std::string> kAcknowledged = {
    "PRDGPSMODE", "PRDGPSTIMEOUT", "RTKTIMEOUT", "PROCESSRATE", "ANTENNAHEIGHT", "HELIORAYMODE",
    "USEPROFILE", "PROFILE",       "PORT",       "ETHVCOM",     "RADIO",         "QJVQUICKSTART",
    "PWALARMLVL", "SETPOSITION",   "RTKMODE",    "PRODUCTINFO", "DEFINEHRSAT",   "HELIORAYALTSAT",
};
// Binary frames the receiver accepts when the program sends them back.
const std::set<std::string> kAcceptedFrames = {"ALM1B", "EPHEM1B"};
// Outputs with no frame of their own: switching them on is acknowledged only.
const std::set<std::string> kTextOutputs = {"OK", "??", "BATSTAT", "RADIOSTAT"};

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool EndsInB(const std::string& name) { return !name.empty() && (name.back() == 'B' || name.back() == 'b'); }

}  // namespace

SimulatedReceiverProtocol::SimulatedReceiverProtocol(std::string portIdentity)
    : portIdentity_(std::move(portIdentity)) {}

bool SimulatedReceiverProtocol::IsBinaryOutput(const std::string& name) {
    return name == "PVT1B" || name == "CHNLSTATUS1B";
}

std::string SimulatedReceiverProtocol::NmeaSentence(std::string_view body) { return BuildNmeaSentence(body); }

std::string SimulatedReceiverProtocol::BuildOutput(const std::string& name) {
    std::lock_guard lock(mutex_);
    return BuildOutputLocked(name);
}

std::string SimulatedReceiverProtocol::BuildBurst(const std::string& name, int count) {
    std::lock_guard lock(mutex_);
    std::string bytes;
    for (int i = 0; i < count; ++i) bytes += BuildOutputLocked(name);
    return bytes;
}

std::string SimulatedReceiverProtocol::BuildOutputLocked(const std::string& name) {
    if (!IsBinaryOutput(name)) return {};
    towMs_ = (towMs_ + kTowStepMs) % kMsPerWeek;
    const FrameHeader header{week_, towMs_, 0, 3};
    PayloadBuilder payload;
    if (name == "PVT1B") {
        // Full form: a fix near Bern, at rest, eight satellites.
        payload.U8(1).U8(0).F64(46.9480).F64(7.4474).F32(560.0f).F32(49.5f);
        payload.F32(1.2f).F32(1.1f).F32(2.3f).F32(0.9f).F32(0.8f).F32(1.4f);
        payload.F32(0.0f).F32(0.0f).F32(0.0f);
        payload.U8(8).U32(0x0015A2C3).U8(8).U32(0x0015A2C3);
        payload.U8(11).U8(1).U8(0).U16(0).U16(0);
        payload.F32(0.0f).F32(0.0f).F32(0.0f);
    } else {
        // Two channels: number, satellite, C/N0 in 0.1 dB-Hz, status.
        payload.U8(2).U8(1).U8(5).U16(452).U8(7).U8(2).U8(12).U16(418).U8(7);
    }
    return BuildFrame("[" + name + "]", header, payload.Build());
}

std::string SimulatedReceiverProtocol::Receive(std::string_view bytes) {
    std::string replies;
    std::lock_guard lock(mutex_);
    received_.append(bytes);
    pending_.append(bytes);
    // Each pass removes at least one byte, so this ends.
    while (!pending_.empty()) {
        const size_t length = CompleteCommandLength();
        if (length == 0) break;
        std::string command = pending_.substr(0, length);
        pending_.erase(0, length);
        lines_.push_back(command);
        replies += HandleCommand(command);
    }
    if (pending_.size() > kMaxPendingBytes) pending_.clear();
    changed_.notify_all();
    return replies;
}

size_t SimulatedReceiverProtocol::CompleteCommandLength() const {
    // An injected binary frame: [NAME] with a name ending in B, length field, body, trailer.
    if (pending_[0] == '[') {
        const size_t close = pending_.find(']');
        if (close != std::string::npos && close < kMaxBracketedName &&
            EndsInB(pending_.substr(1, close - 1))) {
            const size_t nameLength = close + 1;
            if (pending_.size() < nameLength + 2) return 0;
            const size_t frameLength =
                uint8_t(pending_[nameLength]) | size_t(uint8_t(pending_[nameLength + 1])) << 8;
            if (frameLength >= size_t(kFrameHeaderSize) &&
                nameLength + frameLength <= size_t(kMaxFrameSize)) {
                const size_t body = nameLength + frameLength;
                if (pending_.size() <= body) return 0;
                const size_t trailer = pending_[body] == '*' ? kFrameTrailerSize : 2;
                return pending_.size() >= body + trailer ? body + trailer : 0;
            }
        }
    }
    const size_t end = pending_.find("\r\n");
    return end == std::string::npos ? 0 : end + 2;
}

std::string SimulatedReceiverProtocol::HandleCommand(const std::string& command) {
    if (command.empty() || command[0] != '[') return {};  // line noise: no answer
    const size_t close = command.find(']');
    if (close == std::string::npos) return {};
    const std::string keyword = Trim(command.substr(1, close - 1));
    if (EndsInB(keyword)) {
        return (kAcceptedFrames.count(keyword) ? "[OK]" : "[??]") + keyword + "\r\n";
    }
    std::string arguments = command.substr(close + 1);
    if (arguments.size() >= 2 && arguments.compare(arguments.size() - 2, 2, "\r\n") == 0) {
        arguments.resize(arguments.size() - 2);
    }

    if (keyword == "PING") return "[PING]" + portIdentity_ + "\r\n";
    if (keyword == "PIOPING") return "[PIOPING]" + portIdentity_ + "\r\n";
    if (keyword == "VERSION") return kVersionReply;
    if (keyword == "OUTPUT") return HandleOutputRequest(arguments);
    if (kAcknowledged.count(keyword)) return "[OK]" + keyword + "\r\n";
    return "[??]" + keyword + "\r\n";
}

std::string SimulatedReceiverProtocol::HandleOutputRequest(const std::string& arguments) {
    if (arguments.empty()) {
        // The output list: one line per output that is on.
        std::string list;
        for (const auto& [name, output] : periodic_) {
            const double seconds = std::chrono::duration<double>(output.period).count();
            char line[96];
            std::snprintf(line, sizeof line, "[OUTPUT]%s,ONTIME,%g\r\n", name.c_str(), seconds);
            list += line;
        }
        return list;
    }
    const std::vector<std::string> fields = SplitFields(arguments);
    const std::string name = Trim(fields[0]);
    const std::string trigger = fields.size() > 1 ? Trim(fields[1]) : "";
    const std::string rejected = "[??]OUTPUT\r\n";
    const std::string accepted = "[OK]OUTPUT\r\n";
    if (!IsBinaryOutput(name) && !kTextOutputs.count(name)) return rejected;

    if (trigger == "ONCE") return accepted + BuildOutputLocked(name);
    if (trigger == "ONCHANGE") return accepted;
    if (trigger == "OFF") {
        periodic_.erase(name);
        return accepted;
    }
    if (trigger == "ONTIME" && fields.size() == 3 && IsBinaryOutput(name)) {
        const double seconds = std::strtod(fields[2].c_str(), nullptr);
        if (!(seconds >= 0.05 && seconds <= 3600.0)) return rejected;
        const auto period =
            std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
        periodic_[name] = {period, Clock::now() + period};
        return accepted;
    }
    return rejected;
}

std::string SimulatedReceiverProtocol::Poll(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    std::string bytes;
    for (auto& [name, output] : periodic_) {
        if (output.next > now) continue;
        bytes += BuildOutputLocked(name);
        output.next += output.period;
        // A late poll sends one frame, not the ones it missed.
        if (output.next <= now) output.next = now + output.period;
    }
    return bytes;
}

int SimulatedReceiverProtocol::MsUntilNextOutput(Clock::time_point now) const {
    std::lock_guard lock(mutex_);
    int least = -1;
    for (const auto& [name, output] : periodic_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(output.next - now).count();
        const int ms = int(std::max<long long>(0, left));
        if (least < 0 || ms < least) least = ms;
    }
    return least;
}

std::vector<std::string> SimulatedReceiverProtocol::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::string SimulatedReceiverProtocol::ReceivedBytes() const {
    std::lock_guard lock(mutex_);
    return received_;
}

bool SimulatedReceiverProtocol::WaitForLine(const std::string& line, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return std::find(lines_.begin(), lines_.end(), line) != lines_.end(); });
}

bool SimulatedReceiverProtocol::WaitForReceived(size_t count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return received_.size() >= count; });
}
