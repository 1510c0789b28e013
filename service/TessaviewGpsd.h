#pragma once
// The program's gpsd server: serves gpsd's JSON protocol from the receiver model's state and the
// receiver's stream, as its tap gives it, naming the serial port the connection session opened,
// or its network link as "tcp://host:port" or "udp://host:port", as its device while a link is
// up. Owned by the program beside the sharing server, so the command line and the "Share..."
// window both start it. It keeps listening while the receiver is
// away; its clients then see no device. UI thread only; never blocks.

#include <string>

#include "connection/ConnectionSession.h"
#include "connection/ReceiverPortSettings.h"
#include "flexio/StreamTap.h"
#include "gpsd/GpsdServer.h"
#include "gpsd/GpsdShareControl.h"
#include "model/ReceiverModel.h"

class TessaviewGpsd final : public GpsdShareControl, private ConnectionSessionObserver {
  public:
    // The DEVICE objects' driver.
    static constexpr const char* kDriver = "Tessa binary";

    // Everything given outlives the session.
    TessaviewGpsd(ReceiverModel& model, StreamTap& tap, ConnectionSession& connection,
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
};
