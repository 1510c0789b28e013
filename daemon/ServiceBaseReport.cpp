#include "daemon/ServiceBaseReport.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <utility>

#include "base/SurveyInText.h"
#include "daemon/ServiceStatus.h"

namespace {

std::string Fixed(double value, int decimals) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

long long SecondsLeft(const SurveyInProgress& survey) { return (survey.timeLeft.count() + 999) / 1000; }

// What it counted, and the time left or, once that is over, what it waits for.
std::string SurveyText(const SurveyInProgress& survey, const std::string& timeLeft) {
    const std::string waiting = SurveyInText::Waiting(survey, "sigma");
    return SurveyInText::Counts(survey, "sigma") + ", " + (waiting.empty() ? timeLeft : waiting);
}

// "Retrying" as "retrying", within a line.
std::string Lowered(std::string text) {
    if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

bool IsPush(const BaseOutputStatus& output) { return output.name.starts_with("NTRIP server"); }

// Only our caster's output and the share tell clients.
bool HasClients(const BaseOutputStatus& output) {
    return output.name == "Caster" || output.name == "TCP share";
}

}  // namespace

ServiceBaseReport::ServiceBaseReport(BaseStationSession& session, Print print)
    : session_(session), print_(std::move(print)) {
    session_.AddObserver(this);
}

ServiceBaseReport::~ServiceBaseReport() { session_.RemoveObserver(this); }

std::string ServiceBaseReport::StatusText(const BaseStationState& state) {
    std::string text;
    if (state.surveying) {
        text = "surveying in (" +
               SurveyText(state.survey, std::to_string(SecondsLeft(state.survey)) + " s left") + ")";
    } else {
        text = state.position ? "base position set" : "no base position";
    }
    for (const BaseOutputStatus& output : state.outputs) {
        if (output.active && output.name == "Caster")
            text += ", " + ServiceStatus::Counted(output.clients, "caster client");
        // A push stays in the line while it runs or after it failed, with why.
        if (IsPush(output) && (output.active || !output.lastError.empty())) {
            text += ", " + output.name + " " + Lowered(output.detail);
            if (output.retryInS > 0) text += " in " + std::to_string(output.retryInS) + " s";
            std::string why = output.lastError;
            if (output.bytesDropped > 0)
                why += (why.empty() ? "" : "; ") + std::to_string(output.bytesDropped) + " bytes dropped";
            if (!why.empty()) text += " (" + why + ")";
        }
    }
    return text;
}

std::string ServiceBaseReport::OutputLine(const BaseOutputStatus& output) {
    if (!output.active && output.lastError.empty()) return {};
    std::string line = output.name;
    if (!output.detail.empty()) line += " " + output.detail;
    if (output.active && HasClients(output)) line += ", " + ServiceStatus::Counted(output.clients, "client");
    if (!output.lastError.empty()) line += ": " + output.lastError;
    if (output.retryInS > 0) line += "; next try in " + std::to_string(output.retryInS) + " s";
    return line;
}

void ServiceBaseReport::OnBaseStationChanged(const BaseStationState& state) {
    TellSurvey(state);
    TellPosition(state);
    for (const BaseOutputStatus& output : state.outputs) {
        std::string line = OutputLine(output);
        std::string& told = outputLines_[output.name];
        if (line == told) continue;
        told = std::move(line);
        if (!told.empty()) print_("base: " + told);
    }
}

void ServiceBaseReport::TellSurvey(const BaseStationState& state) {
    if (!state.surveying) {
        surveyTold_.reset();
        return;
    }
    // Told at each minute left, then at each change of what it waits for and every
    // kWaitingRetellMinutes while it waits.
    const long long minutes = (SecondsLeft(state.survey) + 59) / 60;
    const std::string waiting = SurveyInText::Waiting(state.survey, "sigma");
    const long long overMinutes =
        (state.survey.elapsed - state.survey.minimumDuration) / std::chrono::minutes(1);
    const std::string key = waiting.empty()
                                ? std::to_string(minutes)
                                : waiting + "/" + std::to_string(overMinutes / kWaitingRetellMinutes);
    if (surveyTold_ == key) return;
    surveyTold_ = key;
    print_("base: surveying in, " + SurveyText(state.survey, std::to_string(minutes) + " min left"));
}

void ServiceBaseReport::TellPosition(const BaseStationState& state) {
    if (state.position == position_) return;
    position_ = state.position;
    if (!state.position) {
        print_("base: no position, no messages");
        return;
    }
    const GeodeticPosition where = state.position->Geodetic();
    print_("base: position " + Fixed(where.latitudeDeg, 8) + ", " + Fixed(where.longitudeDeg, 8) + ", " +
           Fixed(where.heightM, 3) + " m, antenna height " + Fixed(state.position->antennaHeightM, 4) + " m" +
           (state.origin == BasePositionOrigin::kSurveyIn ? " (surveyed in)" : ""));
}
