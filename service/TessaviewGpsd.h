#pragma once
// The program's gpsd server: serves gpsd's JSON protocol from the receiver model's state and the
// receiver's stream, as its tap gives it, naming the serial port the connection session opened,
// or its network link as "tcp://host:port" or "udp://host:port", as its device while a link is
// up. Owned by the program beside the sharing server, so the command line and the "Share..."
// window both start it. It keeps listening while the receiver is
// away; its clients then see no device. While it runs and a receiver is connected that has not
// given its leap seconds, it asks the receiver once for its GPS almanac, whose UTC page holds them
// (until then the reports use the built-in table's). UI thread only; never blocks.

#include <string>

#include "connection/ConnectionSession.h"
#include "connection/ReceiverPortSettings.h"
#include "flexio/ReceiverLink.h"
#include "flexio/StreamTap.h"
#include "gpsd/GpsdServer.h"
#include "gpsd/GpsdShareControl.h"
#include "model/ReceiverModel.h"
#include "service/OncePerLinkRequest.h"

class TessaviewGpsd final : public GpsdShareControl, private ConnectionSessionObserver {
  public:
    // The DEVICE objects' driver.
    static constexpr const char* kDriver = "Tessa binary";

    // The request for the almanac.
    static constexpr const char* kAlmanacRequest = "[OUTPUT]ALM1B,ONCE\r\n";

    // Everything given outlives the session.
    TessaviewGpsd(ReceiverModel& model, ReceiverLink& link, StreamTap& tap, ConnectionSession& connection,
                  const ReceiverPortSettings& port, GpsdServer::UtcClock utcNowMs);
    ~TessaviewGpsd() override;
    TessaviewGpsd(const TessaviewGpsd&) = delete;
    TessaviewGpsd& operator=(const TessaviewGpsd&) = delete;

    // Listens now; false with the reason for the user in *error. A running server is stopped
    // first.
    bool Start(const GpsdServerSettings& settings, std::string* error) override;
    void Stop() override;
    bool IsRunning() const override { return server_.IsRunning(); }
    // The port listened on, the system's choice when 0 was asked; 0 when stopped.
    int Port() const { return server_.Port(); }
    StreamShareStatus Status() const override { return server_.Snapshot(); }
    const GpsdServerSettings& Settings() const override { return settings_; }

  private:
    // ConnectionSessionObserver: the device comes with the link and goes with it.
    void ConnectionChanged(const ConnectionState& state, ConnectionChange change) override;
    void SetDevice();
    void ClearDevice();

    ReceiverModel& model_;
    StreamTap& tap_;
    ConnectionSession& connection_;
    const ReceiverPortSettings& port_;
    const GpsdServer::UtcClock utcNowMs_;
    GpsdServerSettings settings_;
    // Whether the server names a device now.
    bool deviceSet_ = false;
    GpsdServer server_;
    // Once a link, while serving without the leap seconds: the receiver's almanac, whose UTC page
    // holds them. A receiver that refuses it or has no almanac yet leaves the built-in table in use.
    OncePerLinkRequest almanacRequest_;
};
