#include "webapi/WebBaseApi.h"

#include <optional>
#include <utility>

#include "basestation/BasePushTarget.h"
#include "message/Wgs84.h"
#include "webapi/WebJsonText.h"

namespace {

constexpr const char* kOutputNames = "\"caster\", \"push0\" to \"push3\", \"share\" or \"file\"";

std::string Bool(bool value) { return value ? "true" : "false"; }

// "push2" -> 2; empty for anything else.
std::optional<int> PushIndex(const std::string& output) {
    if (output.size() != 5 || !output.starts_with("push")) return std::nullopt;
    const int index = output[4] - '0';
    if (index < 0 || index >= BasePushTarget::kMaxTargets) return std::nullopt;
    return index;
}

std::string PositionJson(const BaseStationState& state) {
    if (!state.position) return "null";
    const GeodeticPosition mark = state.position->Geodetic();
    return "{\"lat\":" + WebJsonNumber(mark.latitudeDeg) + ",\"lon\":" + WebJsonNumber(mark.longitudeDeg) +
           ",\"height\":" + WebJsonNumber(mark.heightM) +
           ",\"antennaHeight\":" + WebJsonNumber(state.position->antennaHeightM) + ",\"origin\":" +
           (state.origin == BasePositionOrigin::kSurveyIn ? "\"survey\"" : "\"typed\"") + "}";
}

std::string SurveyJson(const BaseStationState& state) {
    const SurveyInProgress& survey = state.survey;
    if (!state.surveying && survey.offered == 0 && !survey.complete) return "null";
    std::optional<GeodeticPosition> mean;
    if (survey.mean) mean = Wgs84::ToGeodetic(*survey.mean);
    std::optional<double> secondsLeft;
    if (state.surveying) secondsLeft = double(survey.timeLeft.count()) / 1000.0;
    return "{\"running\":" + Bool(state.surveying) +
           ",\"meanLat\":" + WebJsonNumber(mean ? std::optional(mean->latitudeDeg) : std::nullopt) +
           ",\"meanLon\":" + WebJsonNumber(mean ? std::optional(mean->longitudeDeg) : std::nullopt) +
           ",\"meanHeight\":" + WebJsonNumber(mean ? std::optional(mean->heightM) : std::nullopt) +
           ",\"sigmaM\":" + WebJsonNumber(survey.sigmaM) + ",\"count\":" + std::to_string(survey.used) +
           ",\"secondsLeft\":" + WebJsonNumber(secondsLeft) + ",\"complete\":" + Bool(survey.complete) +
           ",\"minimumSeconds\":" + std::to_string(survey.minimumDuration.count()) +
           ",\"maximumSigmaM\":" + WebJsonNumber(survey.maximumSigmaM) + "}";
}

std::string MessagesJson(const BaseStationState& state) {
    std::string json = "[";
    for (const MountTraffic::MessageRate& rate : state.messageRates) {
        if (json.size() > 1) json += ',';
        json += "{\"type\":" + std::to_string(rate.type) + ",\"rateHz\":" + WebJsonNumber(rate.hz) + "}";
    }
    return json + "]";
}

}  // namespace

WebBaseApi::WebBaseApi(TessaviewBaseStation& base, StreamShareSession& share, const Clock& steady,
                       RouterCalls& calls, WebEventHub& events, WebBaseChoices choices, WallClock wall)
    : base_(base),
      share_(share),
      steady_(steady),
      calls_(calls),
      events_(events),
      choices_(std::move(choices)),
      wall_(std::move(wall)),
      store_(choices_.stateFolder) {
    json_ = BuildJson();
    base_.Session().AddObserver(this);
}

WebBaseApi::~WebBaseApi() { base_.Session().RemoveObserver(this); }

void WebBaseApi::AddRoutes(WebRoutes& routes) {
    routes.Add("GET", "/api/v1/base", WebAccess::kSignedIn, [this](const WebRequest& r) { return Get(r); });
    routes.Add("POST", "/api/v1/base/survey", WebAccess::kChange, [this](const WebRequest& r) { return Survey(r); });
    routes.Add("POST", "/api/v1/base/use-survey", WebAccess::kChange,
               [this](const WebRequest& r) { return UseSurvey(r); });
    routes.Add("POST", "/api/v1/base/output", WebAccess::kChange, [this](const WebRequest& r) { return Output(r); });
}

std::string WebBaseApi::RestoreKeptPosition() {
    std::string error;
    const std::optional<StoredBasePosition> kept = store_.Load(&error);
    if (!kept) return error.empty() ? std::string() : "the kept base position is not used: " + error;
    const BaseStationState& state = base_.Session().State();
    if (state.position || state.surveying) return {};
    base_.Session().UsePosition(kept->position, kept->origin);
    return "base position from " + store_.File().string();
}

std::string WebBaseApi::Json() const {
    std::lock_guard lock(mutex_);
    return json_;
}

void WebBaseApi::OnBaseStationChanged(const BaseStationState&) { Refresh(); }

bool WebBaseApi::Running() const {
    const BaseStationState& state = base_.Session().State();
    if (state.position || state.surveying || base_.CasterRunning() || share_.IsRunning()) return true;
    for (int i = 0; i < BasePushTarget::kMaxTargets; ++i)
        if (base_.PushStatus(i).Running()) return true;
    return false;
}

void WebBaseApi::Refresh() {
    std::string json = BuildJson();
    {
        std::lock_guard lock(mutex_);
        json_ = json;
    }
    // Every second while anything runs, and the state it stopped in once.
    if (!Running() && json == lastPublished_) return;
    events_.Publish("base", json);
    lastPublished_ = std::move(json);
}

std::string WebBaseApi::BuildJson() const {
    const BaseStationState& state = base_.Session().State();
    const char* mode = state.surveying ? "survey" : state.position ? "fixed" : "off";
    std::string json = std::string("{\"mode\":\"") + mode + "\",\"position\":" + PositionJson(state) +
                       ",\"survey\":" + SurveyJson(state) + ",\"messages\":" + MessagesJson(state);

    const CasterStatus caster = base_.CasterState();
    const int64_t nowMs = steady_.NowMs();
    const auto wallNow = wall_();
    json += ",\"caster\":{\"running\":" + Bool(base_.CasterRunning()) +
            ",\"port\":" + std::to_string(base_.CasterPort()) + ",\"error\":" + WebJsonString(base_.CasterError()) +
            ",\"clients\":[";
    for (size_t i = 0; i < caster.streams.size(); ++i) {
        const CasterStreamStatus& stream = caster.streams[i];
        const auto since = wallNow - std::chrono::milliseconds(nowMs - stream.sinceMs);
        json += std::string(i ? "," : "") + "{\"address\":" + WebJsonString(stream.peer) +
                ",\"mount\":" + WebJsonString(stream.mount) + ",\"since\":\"" + WebJsonTime(since) +
                "\",\"bytes\":" + std::to_string(stream.bytesSent) + "}";
    }
    json += "]},\"pushes\":[";
    bool first = true;
    for (int i = 0; i < BasePushTarget::kMaxTargets; ++i) {
        const std::string target = base_.PushTarget(i);
        if (target.empty()) continue;
        const BaseOutputStatus status = base_.PushOutputStatus(i);
        json += std::string(first ? "" : ",") + "{\"output\":\"push" + std::to_string(i) +
                "\",\"target\":" + WebJsonString(target) + ",\"state\":" + WebJsonString(status.detail) +
                ",\"lastError\":" + WebJsonString(status.lastError) + ",\"bytes\":" + std::to_string(status.bytes) +
                "}";
        first = false;
    }
    json += "],\"share\":{\"running\":" + Bool(share_.IsRunning()) +
            ",\"rtcm3Only\":" + Bool(share_.Settings().rtcm3Only) + "}";
    const BaseOutputStatus file = base_.FileOutput().Status();
    json += ",\"file\":{\"enabled\":" + Bool(base_.FileOutput().Enabled()) +
            ",\"writing\":" + (file.active ? WebJsonString(file.detail) : std::string("null")) + "}}";
    return json;
}

WebReply WebBaseApi::Get(const WebRequest&) {
    // Built now, so a change made elsewhere (the window, the command line) shows at once.
    std::string json;
    if (!calls_.Run([&] { json = BuildJson(); }))
        return WebReply::Error(503, "The service is busy or stopping; try again.");
    return WebReply::Json(std::move(json));
}

WebReply WebBaseApi::Change(const std::function<std::string()>& change) {
    std::string error;
    const bool ran = calls_.Run([&] {
        error = change();
        Refresh();
    });
    if (!ran) return WebReply::Error(503, "The service is busy or stopping; try again.");
    if (!error.empty()) return WebReply::Error(400, error);
    return WebReply::Json(Json());
}

WebReply WebBaseApi::Survey(const WebRequest& request) {
    const auto body = ParseWebJsonObject(request.body);
    const std::string action = body && body->contains("action") ? body->at("action") : "";
    if (action != "start" && action != "stop") return WebReply::Error(400, "Say {\"action\":\"start\"} or \"stop\".");
    return Change([&]() -> std::string {
        BaseStationSession& session = base_.Session();
        if (action == "stop") {
            session.CancelSurveyIn();
            return {};
        }
        session.StartSurveyIn(choices_.survey, choices_.antennaHeightM);
        return {};
    });
}

WebReply WebBaseApi::UseSurvey(const WebRequest&) {
    std::optional<StoredBasePosition> taken;
    const WebReply reply = Change([&]() -> std::string {
        BaseStationSession& session = base_.Session();
        if (!session.UseSurveyMean()) return "No survey has a mean to use yet: start one and wait for solutions.";
        taken = StoredBasePosition{*session.State().position, BasePositionOrigin::kSurveyIn};
        return {};
    });
    if (!taken) return reply;
    // Written here, off the router's thread.
    std::string error;
    if (!store_.Save(*taken, &error))
        return WebReply::Error(500, "The base uses the position, but it could not be kept: " + error);
    return reply;
}

WebReply WebBaseApi::Output(const WebRequest& request) {
    const auto body = ParseWebJsonObject(request.body);
    const std::string output = body && body->contains("output") ? body->at("output") : "";
    const std::string action = body && body->contains("action") ? body->at("action") : "";
    const std::optional<int> push = PushIndex(output);
    if (output != "caster" && output != "share" && output != "file" && !push)
        return WebReply::Error(400, std::string("Name the output: ") + kOutputNames + ".");
    if (action != "start" && action != "stop") return WebReply::Error(400, "Say \"action\":\"start\" or \"stop\".");
    const bool start = action == "start";
    return Change([&]() -> std::string {
        std::string error;
        if (push) {
            if (!start) base_.StopPush(*push);
            else if (!base_.RestartPush(*push, &error)) return "The push could not start: " + error;
        } else if (output == "caster") {
            if (!start) base_.StopCaster();
            else if (!base_.RestartCaster(&error)) return "The caster could not start: " + error;
        } else if (output == "file") {
            base_.FileOutput().SetEnabled(start);
        } else if (!start) {
            share_.Stop();
        } else {
            if (share_.Settings() == StreamShareSettings{} && !share_.IsRunning())
                return "No share was set up: start it once with --serve-tcp or in the Share window.";
            const StreamShareSettings settings = share_.Settings();
            if (!share_.Start(settings, &error)) return "The share could not start: " + error;
        }
        return {};
    });
}
