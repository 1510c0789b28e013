#pragma once

#include <memory>

#include "message/GlonassChannelTable.h"
#include "views/SkyPlotSatelliteTable.h"

class CQZTFlexIOConfigurator;
class MessageRouter;

// The services the program makes once and hands down: the window-message router, the I/O layer
// (which registers with the router as it is made, so it comes second), the table every sky
// plot draws and the GLONASS channel table of the live views (used on the UI thread only).
// Nothing below the program reaches them but through what it is given.
class TessaviewServices {
  public:
    // Installs the Qt router unless one is installed, then makes the I/O layer.
    TessaviewServices();
    // The I/O layer goes, then the router this installed.
    ~TessaviewServices();
    TessaviewServices(const TessaviewServices&) = delete;
    TessaviewServices& operator=(const TessaviewServices&) = delete;

    CQZTFlexIOConfigurator& Io() { return *io_; }
    SkyPlotSatelliteTable& SkyPlotTable() { return skyPlotTable_; }
    GlonassChannelTable& GlonassChannels() { return glonassChannels_; }

  private:
    std::unique_ptr<MessageRouter> ownRouter_;
    std::unique_ptr<CQZTFlexIOConfigurator> io_;
    SkyPlotSatelliteTable skyPlotTable_;
    GlonassChannelTable glonassChannels_;
};
