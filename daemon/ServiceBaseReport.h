#pragma once
// How the service tells its base station: a part of the status line ("surveying in (12
// solutions, sigma 1.52 m, 250 s left), 2 caster clients") and one line for standard error at
// each change worth a line: a survey begun, its minutes left, then what it still waits for, the
// base position set, an output started, its clients or its error. The outputs' texts never hold a password.
// Qt-free; on the session's thread.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "basestation/BaseStationObserver.h"
#include "basestation/BaseStationSession.h"

class ServiceBaseReport final : private BaseStationObserver {
  public:
    static constexpr long long kWaitingRetellMinutes = 10;
    using Print = std::function<void(const std::string& line)>;

    // The session outlives the report; print gets each line without "tessaviewd: ".
    ServiceBaseReport(BaseStationSession& session, Print print);
    ~ServiceBaseReport();
    ServiceBaseReport(const ServiceBaseReport&) = delete;
    ServiceBaseReport& operator=(const ServiceBaseReport&) = delete;

    // The status line's part, after the receiver's.
    static std::string StatusText(const BaseStationState& state);
    // The line an output is told with; empty for an output that neither runs nor failed.
    static std::string OutputLine(const BaseOutputStatus& output);

  private:
    void OnBaseStationChanged(const BaseStationState& state) override;
    void TellSurvey(const BaseStationState& state);
    void TellPosition(const BaseStationState& state);

    BaseStationSession& session_;
    const Print print_;
    // What of the survey was last told (its minutes left, or what it waits for); empty while
    // none runs.
    std::optional<std::string> surveyTold_;
    std::optional<BasePosition> position_;
    // Each output's line last told, by its name.
    std::map<std::string, std::string> outputLines_;
};
