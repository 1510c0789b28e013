#include "logtools/dump/DumpMessageHandler.h"

#include "message/TextHelpers.h"

bool DumpMessageHandler::AcceptTime(double t) {
    if (t < windowStart_ || t > windowEnd_) return false;
    if (t < lastAccepted_) lastAccepted_ = 0.0;  // time went back: a new week
    if (interval_ != 0.0 && lastAccepted_ != 0.0 && t - lastAccepted_ < interval_) return false;
    if (lastAccepted_ >= 0.0) dT_ = t - lastAccepted_;
    lastAccepted_ = t;
    return true;
}

void DumpMessageHandler::Reset() {
    messageName_.clear();
    matlab_ = false;
    windowStart_ = 0.0;
    windowEnd_ = 999999.0;
    interval_ = 0.0;
    lastAccepted_ = -1.0;
    dT_ = 0.0;
    truthLatitude_ = truthLongitude_ = truthHeight_ = 0.0;
    lineCount_ = 0;
    glonassFile_ = nullptr;
}

void DumpMessageHandler::SetTruthPosition(double latitude, double longitude, double height) {
    truthLatitude_ = latitude;
    truthLongitude_ = longitude;
    truthHeight_ = height;
}

void DumpMessageHandler::WritePrnFilterLine(FILE* out) const {
    if (!prnFilter_ || !prnFilter_->IsSet()) return;
    WriteTextMode(out, "The following PRNs are filtered: " + prnFilter_->FormatList() + "\r\n");
}
