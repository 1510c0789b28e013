#pragma once
// Tells the NTRIP client's state changes and failures on the shell, one line each,
// "NTRIP MOUNT: retrying in 4 s: could not connect to the caster": a client started
// from the command line has no dialog to show them. The client's texts never hold the password.
// Qt-free; on the client's thread.

#include <functional>
#include <string>

#include "ntrip/NtripClientObserver.h"
#include "ntrip/NtripClientSession.h"

class TessaviewNtripReport final : private NtripClientObserver {
  public:
    using Print = std::function<void(const std::string& line)>;

    // The client outlives the report; print gets each line without its line end, and puts the
    // program's name before it as it does with all its lines.
    TessaviewNtripReport(NtripClientSession& client, Print print);
    ~TessaviewNtripReport() override;
    TessaviewNtripReport(const TessaviewNtripReport&) = delete;
    TessaviewNtripReport& operator=(const TessaviewNtripReport&) = delete;

    // The state and, when the client waits to retry or has stopped, why.
    std::string LineFor(const NtripClientStatus& status, const std::string& mountpoint) const;

  private:
    void OnNtripStatus(const NtripClientStatus& status) override;

    NtripClientSession& client_;
    const Print print_;
    std::string lastLine_;
};
