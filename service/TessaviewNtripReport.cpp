#include "service/TessaviewNtripReport.h"

#include <cctype>
#include <utility>

#include "ntrip/NtripStatusTexts.h"

TessaviewNtripReport::TessaviewNtripReport(NtripClientSession& client, Print print)
    : client_(client), print_(std::move(print)) {
    client_.AddObserver(*this);
}

TessaviewNtripReport::~TessaviewNtripReport() { client_.RemoveObserver(*this); }

std::string TessaviewNtripReport::LineFor(const NtripClientStatus& status,
                                          const std::string& mountpoint) const {
    std::string state = NtripStatusTexts::StateText(status);
    if (!state.empty()) state[0] = char(std::tolower(static_cast<unsigned char>(state[0])));
    const bool withReason = status.state == NtripClientState::kRetrying ||
                            status.state == NtripClientState::kFailed ||
                            status.state == NtripClientState::kStopped;
    if (withReason && !status.lastError.empty()) state += ": " + status.lastError;
    return "NTRIP " + mountpoint + ": " + state;
}

void TessaviewNtripReport::OnNtripStatus(const NtripClientStatus& status) {
    // The client tells its counts many times a second; a line goes out only when it reads otherwise.
    std::string line = LineFor(status, client_.Mountpoint());
    if (line == lastLine_) return;
    lastLine_ = std::move(line);
    print_(lastLine_);
}
