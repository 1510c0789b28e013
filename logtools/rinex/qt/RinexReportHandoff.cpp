#include "logtools/rinex/qt/RinexReportHandoff.h"

#include <utility>

void RinexReportHandoff::Post(std::function<void()> call) {
    handoff_.Post([this, call = std::move(call)] { held_.Run(call); });
}

void RinexReportHandoff::Progress(int64_t bytes, int percent) {
    Post([this, bytes, percent] { target_.Progress(bytes, percent); });
}

void RinexReportHandoff::Status(const std::string& text) {
    Post([this, text] { target_.Status(text); });
}

void RinexReportHandoff::LeapSeconds(const std::string& text) {
    Post([this, text] { target_.LeapSeconds(text); });
}

void RinexReportHandoff::Notice(const std::string& text) {
    Post([this, text] { target_.Notice(text); });
}

void RinexReportHandoff::Result(int code) {
    Post([this, code] { target_.Result(code); });
}
