#pragma once
// The base station on the web page: GET /api/v1/base (the mode, the position, the survey, the
// messages with their measured rates, our caster's clients, each push's state), and its changes:
// POST /api/v1/base/survey {"action":"start"|"stop"}, POST /api/v1/base/use-survey (the survey's
// mean becomes the base position and is kept in the state folder, read back at the next start),
// POST /api/v1/base/output {"output":"caster"|"push0".."push3"|"share"|"file","action":"start"|"stop"}
// (an output starts again as it was last set up). The JSON is built on the router's thread: for
// each GET and change (through the host's calls), and each time the base station tells its state
// (every second), when the `base` event goes out with it while anything runs, and once more when
// it stops. Qt-free.

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

#include "base/SurveyIn.h"
#include "basestation/BaseStationObserver.h"
#include "platform/Clock.h"
#include "service/TessaviewBaseStation.h"
#include "streamshare/StreamShareSession.h"
#include "web/WebRoutes.h"
#include "webapi/WebApiHost.h"
#include "webapi/WebBasePositionStore.h"

struct WebBaseChoices {
    // What a survey started from the page asks for, and the antenna's height above the mark.
    SurveyInSettings survey;
    double antennaHeightM = 0.0;
    // Where the page's position is kept.
    std::filesystem::path stateFolder = WebBasePositionStore::DefaultFolder();
};

class WebBaseApi final : private BaseStationObserver {
  public:
    using WallClock = std::function<std::chrono::system_clock::time_point()>;

    // Made and destroyed on the router's thread; everything given outlives it. steady: the clock
    // the base station and its caster run on.
    WebBaseApi(TessaviewBaseStation& base, StreamShareSession& share, const Clock& steady, WebApiHost& host,
               WebBaseChoices choices, WallClock wall = std::chrono::system_clock::now);
    ~WebBaseApi();
    WebBaseApi(const WebBaseApi&) = delete;
    WebBaseApi& operator=(const WebBaseApi&) = delete;

    void AddRoutes(WebRoutes& routes);

    // On the router's thread, at the start: the position kept by the page becomes the base's when
    // it has none and surveys none (a position on the command line wins). The line to print
    // ("" for none): what was taken, or why the kept file was not.
    std::string RestoreKeptPosition();

    // The last JSON published or answered; from any thread.
    std::string Json() const;

  private:
    void OnBaseStationChanged(const BaseStationState& state) override;
    // On the router's thread: the JSON again, kept and published.
    void Refresh();
    std::string BuildJson() const;
    bool Running() const;

    WebReply Get(const WebRequest& request);
    WebReply Survey(const WebRequest& request);
    WebReply UseSurvey(const WebRequest& request);
    WebReply Output(const WebRequest& request);
    // The change on the router's thread: an error text, or "" when done; then the new JSON.
    WebReply Change(const std::function<std::string()>& change);

    TessaviewBaseStation& base_;
    StreamShareSession& share_;
    const Clock& steady_;
    WebApiHost& host_;
    const WebBaseChoices choices_;
    const WallClock wall_;
    const WebBasePositionStore store_;
    mutable std::mutex mutex_;
    std::string json_;           // under mutex_
    std::string lastPublished_;  // the router thread's own
};
