#include "ntrip/qt/NtripInfoPanel.h"

#include "ntrip/NtripStatusTexts.h"
#include "frameapi/InfoPanelTexts.h"
#include "ntrip/NtripClientSession.h"
#include "platform/Clock.h"

NtripInfoPanel::NtripInfoPanel(NtripClientSession& session, const Clock& clock, InfoPanelTexts& info,
                               QObject* parent)
    : QObject(parent), session_(session), clock_(clock), info_(info) {
    tick_.setInterval(NtripStatusTexts::kAgeTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] { Refresh(); });
    session_.AddObserver(*this);
    OnNtripStatus(session_.Status());
}

NtripInfoPanel::~NtripInfoPanel() { session_.RemoveObserver(*this); }

void NtripInfoPanel::OnNtripStatus(const NtripClientStatus& status) {
    const std::pair<NtripClientState, bool> told{status.state, status.lastDataMs.has_value()};
    if (told_ == told) return;
    told_ = told;
    Refresh();
}

void NtripInfoPanel::Refresh() {
    const NtripClientStatus& status = session_.Status();
    const QString line = QString::fromUtf8(
        NtripStatusTexts::CorrectionsLine(status, session_.Mountpoint(), clock_.NowMs()).c_str());
    // The panel is rebuilt only when the line changes; a stopped client leaves the timer off.
    if (line.isEmpty()) {
        tick_.stop();
    } else if (!tick_.isActive()) {
        tick_.start();
    }
    if (line == shown_) return;
    shown_ = line;
    info_.SetInfoNtripCorrections(line);
}
