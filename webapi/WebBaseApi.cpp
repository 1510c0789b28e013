/*
 * Serves the base station part of the web API. GET /api/v1/base reads the state, and POST routes
 * start or stop a survey-in, adopt the survey's mean, and start or stop an output (caster, push
 * slot, share, file). The state is rendered as one JSON text from the session, caster, push slots,
 * share and file output. A copy is cached under a mutex so a server thread can reply with it, and
 * Refresh republishes it as the "base" event. Handlers reach the base only through the host's
 * RunOnRouter, and an adopted survey position is saved to the store afterwards, off the router's
 * thread.
 */
#include "webapi/WebBaseApi.h"

#include <optional>
#include <utility>
#include <vector>

#include "basestation/BasePushTarget.h"
#include "gpsd/GpsdTimeText.h"
#include "message/Wgs84.h"
#include "web/WebJsonFields.h"
#include "webapi/WebJsonObject.h"

namespace {

constexpr const char* kOutputNames = "\"caster\", \"push0\" to \"push3\", \"share\" or \"file\"";
constexpr int kBaseDegreeDecimals = 9;  // 0.1 mm
// Four decimals of a metre is 0.1 mm.
constexpr int kBaseMetreDecimals = 4;

// "push2" -> 2; empty for anything else.
std::optional<int> PushIndex(const std::string& output) {
    // Only exactly "push" and one character; the index must then lie in [0, kMaxTargets), so
    // "push2" gives '2' - '0' = 2.
    if (output.size() != 5 || !output.starts_with("push")) return std::nullopt;
    const int index = output[4] - '0';
    if (index < 0 || index >= BasePushTarget::kMaxTargets) return std::nullopt;
    return index;
}

std::string PositionJson(const BaseStationState& state) {
    // No position is JSON null; a surveyed origin reads "survey", any other "typed".
    if (!state.position) return "null";
    const GeodeticPosition mark = state.position->Geodetic();
    return WebJsonObject()
        .Number("lat", mark.latitudeDeg, kBaseDegreeDecimals)
        .Number("lon", mark.longitudeDeg, kBaseDegreeDecimals)
        .Number("height", mark.heightM, kBaseMetreDecimals)
        .Number("antennaHeight", state.position->antennaHeightM, kBaseMetreDecimals)
        .Text("origin", state.origin == BasePositionOrigin::kSurveyIn ? "survey" : "typed")
        .Close();
}

std::string SurveyJson(const BaseStationState& state) {
    const SurveyInProgress& survey = state.survey;
    // Null only when no survey runs, survey.offered is zero and none completed, so a stopped
    // survey that had taken solutions still shows its figures.
    if (!state.surveying && survey.offered == 0 && !survey.complete) return "null";
    std::optional<GeodeticPosition> mean;
    if (survey.mean) mean = Wgs84::ToGeodetic(*survey.mean);
    std::optional<double> secondsLeft;
    // timeLeft is in milliseconds and is given in whole seconds, only while a survey runs.
    if (state.surveying) secondsLeft = double(survey.timeLeft.count()) / 1000.0;
    return WebJsonObject()
        .Boolean("running", state.surveying)
        .Number("meanLat", mean ? std::optional(mean->latitudeDeg) : std::nullopt, kBaseDegreeDecimals)
        .Number("meanLon", mean ? std::optional(mean->longitudeDeg) : std::nullopt, kBaseDegreeDecimals)
        .Number("meanHeight", mean ? std::optional(mean->heightM) : std::nullopt, kBaseMetreDecimals)
        .Number("sigmaM", survey.sigmaM, kBaseMetreDecimals)
        .Integer("count", int64_t(survey.used))
        .Number("secondsLeft", secondsLeft, 0)
        .Boolean("complete", survey.complete)
        .Integer("minimumSeconds", int64_t(survey.minimumDuration.count()))
        .Number("maximumSigmaM", survey.maximumSigmaM, kBaseMetreDecimals)
        .Close();
}

std::string MessagesJson(const BaseStationState& state) {
    std::vector<std::string> messages;
    for (const MountTraffic::MessageRate& rate : state.messageRates)
        messages.push_back(WebJsonObject().Integer("type", rate.type).Number("rateHz", rate.hz, 3).Close());
    return WebJsonArray(messages);
}

// The member's text, or empty.
std::string TextOf(const std::optional<WebJsonFields>& body, std::string_view name) {
    // A body that did not parse, or a member missing, gives empty text, which the routes then
    // refuse like any other wrong value.
    const std::string* text = body ? body->Text(name) : nullptr;
    return text != nullptr ? *text : std::string();
}

}  // namespace

WebBaseApi::WebBaseApi(TessaviewBaseStation& base, StreamShareSession& share, const Clock& steady,
                       WebApiHost& host, WebBaseChoices choices, WallClock wall)
    : base_(base),
      share_(share),
      steady_(steady),
      host_(host),
      choices_(std::move(choices)),
      wall_(std::move(wall)),
      store_(choices_.stateFolder) {
    // Built once here so Json has a value before the first change.
    json_ = BuildJson();
    base_.Session().AddObserver(this);
}

// Without this the session would keep calling a destroyed observer.
WebBaseApi::~WebBaseApi() { base_.Session().RemoveObserver(this); }

void WebBaseApi::AddRoutes(WebRoutes& routes) {
    // Reading needs only a signed-in user; each POST needs change access.
    routes.Add("GET", "/api/v1/base", WebAccess::kSignedIn, [this](const WebRequest& r) { return Get(r); });
    routes.Add("POST", "/api/v1/base/survey", WebAccess::kChange,
               [this](const WebRequest& r) { return Survey(r); });
    routes.Add("POST", "/api/v1/base/use-survey", WebAccess::kChange,
               [this](const WebRequest& r) { return UseSurvey(r); });
    routes.Add("POST", "/api/v1/base/output", WebAccess::kChange,
               [this](const WebRequest& r) { return Output(r); });
}

// Returns a line to report, or empty text. A failed load with no error means nothing was kept and
// says nothing. A kept position is not used when the base already has a position or a survey is
// running.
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
    // json_ is written by Refresh on the router's thread and read here from server threads
    // (Change's reply), hence the lock.
    std::lock_guard lock(mutex_);
    return json_;
}

void WebBaseApi::OnBaseStationChanged(const BaseStationState&) { Refresh(); }

bool WebBaseApi::Running() const {
    const BaseStationState& state = base_.Session().State();
    // Anything that is set or running counts, including any one of the push slots.
    if (state.position || state.surveying || base_.CasterRunning() || share_.IsRunning()) return true;
    for (int i = 0; i < BasePushTarget::kMaxTargets; ++i)
        if (base_.PushStatus(i).Running()) return true;
    return false;
}

void WebBaseApi::Refresh() {
    // Built outside the lock, so a reader waits only for the copy.
    std::string json = BuildJson();
    {
        std::lock_guard lock(mutex_);
        json_ = json;
    }
    // Every second while anything runs, and the state it stopped in once.
    if (!Running() && json == lastPublished_) return;
    host_.Publish("base", json);
    lastPublished_ = std::move(json);
}

std::string WebBaseApi::BuildJson() const {
    const BaseStationState& state = base_.Session().State();
    const CasterStatus caster = base_.CasterState();
    const int64_t nowMs = steady_.NowMs();
    // Stream start times are on the steady clock; each is turned into wall time by taking its age
    // from the wall now: nowMs 50000 and sinceMs 20000 give a start 30000 ms before wallMs.
    const int64_t wallMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(wall_().time_since_epoch()).count();
    std::vector<std::string> clients;
    for (const CasterStreamStatus& stream : caster.streams)
        clients.push_back(WebJsonObject()
                              .Text("address", stream.peer)
                              .Text("mount", stream.mount)
                              .Text("since", GpsdIsoTime(wallMs - (nowMs - stream.sinceMs)))
                              .Integer("bytes", int64_t(stream.bytesSent))
                              .Close());
    std::vector<std::string> pushes;
    for (int i = 0; i < BasePushTarget::kMaxTargets; ++i) {
        const std::string target = base_.PushTarget(i);
        // Slots with no target are left out, and "output" keeps the slot number, so the list may
        // read push0, push2.
        if (target.empty()) continue;
        const BaseOutputStatus status = base_.PushOutputStatus(i);
        pushes.push_back(WebJsonObject()
                             .Text("output", "push" + std::to_string(i))
                             .Text("target", target)
                             .Text("state", status.detail)
                             .Text("lastError", status.lastError)
                             .Integer("bytes", int64_t(status.bytes))
                             .Close());
    }
    const BaseOutputStatus file = base_.FileOutput().Status();
    // A running survey reads "survey" even while a position is held.
    return WebJsonObject()
        .Text("mode", state.surveying  ? "survey"
                      : state.position ? "fixed"
                                       : "off")
        .Raw("position", PositionJson(state))
        .Raw("survey", SurveyJson(state))
        .Raw("messages", MessagesJson(state))
        .Raw("caster", WebJsonObject()
                           .Boolean("running", base_.CasterRunning())
                           .Integer("port", base_.CasterPort())
                           .Text("error", base_.CasterError())
                           .Raw("clients", WebJsonArray(clients))
                           .Close())
        .Raw("pushes", WebJsonArray(pushes))
        .Raw("share", WebJsonObject()
                          .Boolean("running", share_.IsRunning())
                          .Boolean("rtcm3Only", share_.Settings().rtcm3Only)
                          .Close())
        .Raw("file", WebJsonObject()
                         .Boolean("enabled", base_.FileOutput().Enabled())
                         .TextOrNull("writing", file.active ? file.detail : std::string())
                         .Close())
        .Close();
}

WebReply WebBaseApi::Get(const WebRequest&) {
    // Built now, so a change made elsewhere (the window, the command line) shows at once.
    std::string json;
    // BuildJson reads state owned by the router's thread, so it runs there; the handler waits for
    // it.
    if (!host_.RunOnRouter([&] { json = BuildJson(); }))
        return WebReply::Error(503, "The service is busy or stopping; try again.");
    return WebReply::Json(std::move(json));
}

// The change runs on the router's thread and returns an error text, empty for success. Refresh
// follows even when it failed, so the cache and the pages match whatever state is left. The reply
// is the cached text Refresh just stored.
WebReply WebBaseApi::Change(const std::function<std::string()>& change) {
    std::string error;
    const bool ran = host_.RunOnRouter([&] {
        error = change();
        Refresh();
    });
    if (!ran) return WebReply::Error(503, "The service is busy or stopping; try again.");
    if (!error.empty()) return WebReply::Error(400, error);
    return WebReply::Json(Json());
}

WebReply WebBaseApi::Survey(const WebRequest& request) {
    std::string refusal;
    // A body that does not parse gets the same refusal as a wrong action; its parse error is not
    // reported.
    const std::string action = TextOf(WebJsonFields::Parse(request.body, &refusal), "action");
    if (action != "start" && action != "stop")
        return WebReply::Error(400, "Say {\"action\":\"start\"} or \"stop\".");
    return Change([&]() -> std::string {
        BaseStationSession& session = base_.Session();
        if (action == "stop")
            session.CancelSurveyIn();
        else
            session.StartSurveyIn(choices_.survey, choices_.antennaHeightM);
        return {};
    });
}

WebReply WebBaseApi::UseSurvey(const WebRequest&) {
    std::optional<StoredBasePosition> taken;
    const WebReply reply = Change([&]() -> std::string {
        BaseStationSession& session = base_.Session();
        if (!session.UseSurveyMean())
            return "No survey has a mean to use yet: start one and wait for solutions.";
        // Set only when the mean was taken, so a refusal or a call that did not run leaves taken
        // empty.
        taken = StoredBasePosition{*session.State().position, BasePositionOrigin::kSurveyIn};
        return {};
    });
    // The refusal (400 or 503) is returned as it stands, and nothing is saved.
    if (!taken) return reply;
    // Written here, off the router's thread.
    std::string error;
    // A failed save still leaves the base using the position; only the keeping failed, hence 500.
    if (!store_.Save(*taken, &error))
        return WebReply::Error(500, "The base uses the position, but it could not be kept: " + error);
    return reply;
}

WebReply WebBaseApi::Output(const WebRequest& request) {
    std::string refusal;
    const std::optional<WebJsonFields> body = WebJsonFields::Parse(request.body, &refusal);
    const std::string output = TextOf(body, "output");
    const std::string action = TextOf(body, "action");
    // A push slot is recognised first; any other name must be one of the three fixed ones.
    const std::optional<int> push = PushIndex(output);
    if (output != "caster" && output != "share" && output != "file" && !push)
        return WebReply::Error(400, std::string("Name the output: ") + kOutputNames + ".");
    if (action != "start" && action != "stop")
        return WebReply::Error(400, "Say \"action\":\"start\" or \"stop\".");
    const bool start = action == "start";
    return Change([&]() -> std::string {
        std::string error;
        if (push) {
            if (!start)
                base_.StopPush(*push);
            else if (!base_.RestartPush(*push, &error))
                return "The push could not start: " + error;
        } else if (output == "caster") {
            if (!start)
                base_.StopCaster();
            else if (!base_.RestartCaster(&error))
                return "The caster could not start: " + error;
        } else if (output == "file") {
            // The file output is only switched on or off here and gives no error.
            base_.FileOutput().SetEnabled(start);
        } else if (!start) {
            share_.Stop();
        } else {
            // Settings equal to default-constructed ones with no share running mean none was ever
            // set up; otherwise the share restarts with the settings it holds.
            if (share_.Settings() == StreamShareSettings{} && !share_.IsRunning())
                return "No share was set up: start it once with --serve-tcp or in the Share window.";
            const StreamShareSettings settings = share_.Settings();
            if (!share_.Start(settings, &error)) return "The share could not start: " + error;
        }
        return {};
    });
}
