#include "service/TessaviewBaseStation.h"

#include "service/NtripHandoff.h"

TessaviewBaseStation::TessaviewBaseStation(MessageRouter& router, ReceiverModel& model,
                                           ConnectionSession& connection, ReceiverLink& link,
                                           StreamShareSession& share, const LoggingSession& logging,
                                           const Clock& clock, const RepeatingTimerMaker& makeTimer,
                                           const NtripSocketTransport::Options& transport)
    : handoff_(router),
      sessionTimer_(makeTimer()),
      caster_(clock),
      casterOutput_(caster_),
      shareOutput_(share),
      fileOutput_(
          [&logging] { return logging.IsLoggingActive() ? logging.CurrentFile() : std::filesystem::path(); },
          clock),
      session_(model, *sessionTimer_, clock),
      receiverRequests_(
          connection, link,
          {{kProductRequest,
            [this, &model] { return Active() && model.State().identity.receiverType.empty(); }},
           {kVersionRequest,
            [this, &model] { return Active() && model.State().identity.NavigationFirmware().empty(); }},
           {kEphemerisRequest, [this] { return Active(); }}}) {
    for (size_t i = 0; i < pushes_.size(); ++i)
        pushes_[i] =
            std::make_unique<Push>(handoff_, transport, makeTimer(), clock,
                                   i == 0 ? "NTRIP server" : "NTRIP server " + std::to_string(i + 1));
    session_.AddOutput(&casterOutput_);
    session_.AddOutput(&pushes_[0]->output);
    pushes_[0]->added = true;
    session_.AddOutput(&shareOutput_);
    session_.AddOutput(&fileOutput_);
    session_.AddObserver(this);
}

TessaviewBaseStation::Push::Push(const UiThreadHandoff& handoff, const NtripSocketTransport::Options& options,
                                 std::unique_ptr<RepeatingTimer> madeTimer, const Clock& clock,
                                 const std::string& name)
    : transport(HandoffTo(handoff), options),
      timer(std::move(madeTimer)),
      server(transport, *timer, clock),
      output(server, name) {}

TessaviewBaseStation::~TessaviewBaseStation() {
    session_.RemoveObserver(this);
    Stop();
}

bool TessaviewBaseStation::StartCaster(const CasterSettings& settings, const std::string& mount) {
    mount_ = mount;
    casterSettings_ = settings;
    return casterOutput_.Start(settings, MountInfo());
}

bool TessaviewBaseStation::RestartCaster(std::string* error) {
    if (!casterSettings_) {
        *error = "No caster was set up: start it once with --caster or in the Base Station window.";
        return false;
    }
    if (StartCaster(*casterSettings_, mount_)) return true;
    *error = CasterError();
    return false;
}

bool TessaviewBaseStation::RestartPush(int index, std::string* error) {
    const std::optional<BasePushTarget> target = pushes_[size_t(index)]->target;
    if (!target) {
        *error = "No caster was set up for this push: start it once with --ntrip-server or in the Base Station "
                 "window.";
        return false;
    }
    if (StartPush(index, *target)) return true;
    *error = PushStatus(index).lastError;
    return false;
}

std::string TessaviewBaseStation::PushTarget(int index) const {
    const std::optional<BasePushTarget>& target = pushes_[size_t(index)]->target;
    if (!target) return {};
    const NtripServerSettings& server = target->server;
    return server.caster.host + ":" + std::to_string(server.caster.port) + "/" + server.mountpoint;
}

bool TessaviewBaseStation::StartPush(int index, const BasePushTarget& target) {
    Push& push = *pushes_[size_t(index)];
    if (!push.added) {
        session_.AddOutput(&push.output);
        push.added = true;
    }
    session_.SetOutputMessages(&push.output, target.messages);
    push.target = target;
    return push.server.Start(target.server);
}

void TessaviewBaseStation::Stop() {
    for (const auto& push : pushes_) push->server.Stop();
    casterOutput_.Stop();
}

CasterMountInfo TessaviewBaseStation::MountInfo() const {
    CasterMountInfo info;
    info.name = mount_;
    info.identifier = mount_;
    if (session_.State().position) info.position = session_.State().position->Geodetic();
    return info;
}

bool TessaviewBaseStation::Active() const {
    const BaseStationState& state = session_.State();
    return state.position.has_value() || state.surveying;
}

void TessaviewBaseStation::OnBaseStationChanged(const BaseStationState& state) {
    receiverRequests_.Check();
    std::optional<EcefPoint> point;
    if (state.position) point = state.position->mark;
    if (point == mountPoint_) return;
    // The sourcetable follows the base's position.
    mountPoint_ = point;
    casterOutput_.UpdateMount(MountInfo());
}
