#include "service/TessaviewBaseStation.h"

#include "service/NtripHandoff.h"

TessaviewBaseStation::TessaviewBaseStation(MessageRouter& router, ReceiverModel& model,
                                           StreamShareSession& share, const LoggingSession& logging,
                                           const Clock& clock, const RepeatingTimerMaker& makeTimer,
                                           const NtripSocketTransport::Options& transport)
    : handoff_(router),
      transport_(HandoffTo(handoff_), transport),
      serverTimer_(makeTimer()),
      sessionTimer_(makeTimer()),
      server_(transport_, *serverTimer_, clock),
      caster_(clock),
      casterOutput_(caster_),
      serverOutput_(server_),
      shareOutput_(share),
      fileOutput_(
          [&logging] { return logging.IsLoggingActive() ? logging.CurrentFile() : std::filesystem::path(); },
          clock),
      session_(model, *sessionTimer_, clock) {
    session_.AddOutput(&casterOutput_);
    session_.AddOutput(&serverOutput_);
    session_.AddOutput(&shareOutput_);
    session_.AddOutput(&fileOutput_);
    session_.AddObserver(this);
}

TessaviewBaseStation::~TessaviewBaseStation() {
    session_.RemoveObserver(this);
    Stop();
}

bool TessaviewBaseStation::StartCaster(const CasterSettings& settings, const std::string& mount) {
    mount_ = mount;
    return casterOutput_.Start(settings, MountInfo());
}

void TessaviewBaseStation::Stop() {
    server_.Stop();
    casterOutput_.Stop();
}

CasterMountInfo TessaviewBaseStation::MountInfo() const {
    CasterMountInfo info;
    info.name = mount_;
    info.identifier = mount_;
    info.navSystems = "GPS+GLO+GAL+BDS+QZS";
    if (session_.State().position) info.position = session_.State().position->Geodetic();
    return info;
}

void TessaviewBaseStation::OnBaseStationChanged(const BaseStationState& state) {
    std::optional<EcefPoint> point;
    if (state.position) point = state.position->mark;
    if (point == mountPoint_) return;
    // The sourcetable follows the base's position.
    mountPoint_ = point;
    casterOutput_.UpdateMount(MountInfo());
}
