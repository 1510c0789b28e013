#pragma once
// The receiver's own description from the reply lines of a log, for the "REC # / TYPE / VERS"
// line: "[PRODUCTINFO]NAME,SERIAL" gives its type and number, "[VERSION]NAV, 1.04.2" the version
// of its navigation firmware, each read as the receiver model reads it (message/IdentityReplies,
// VersionLine). The first reply of each kind that fits the header counts.

#include <string>
#include <string_view>

#include "logtools/rinex/LogFrameReader.h"

class RinexReceiverReplies : public LogReplySink {
  public:
    void OnReply(std::string_view line) override;

    // Each empty until a reply gave it: printable ASCII only, at most 20 characters.
    const std::string& Type() const { return type_; }
    const std::string& Number() const { return number_; }
    const std::string& FirmwareVersion() const { return version_; }

  private:
    std::string type_;
    std::string number_;
    std::string version_;
};
