#pragma once

#include <memory>

#include "model/ReceiverModel.h"
#include "model/ReceiverWindowServices.h"
#include "service/ReceiverServices.h"
#include "views/SkyPlotSatelliteTable.h"

class CQZTFlexIOConfigurator;
class MessageRouter;
class Prompter;
class TessaviewHistory;

// The services the program makes once and hands down: the receiver's (ReceiverServices) on the
// Qt router of the UI thread, the table every sky plot draws and the receiver's history the
// charts show. Nothing below the program
// reaches them but through what it is given.
class TessaviewServices {
  public:
    // The prompter asks every window's boxes; it outlives the services.
    explicit TessaviewServices(Prompter& prompter);
    ~TessaviewServices();
    TessaviewServices(const TessaviewServices&) = delete;
    TessaviewServices& operator=(const TessaviewServices&) = delete;

    MessageRouter& Router() { return receiver_.Router(); }
    CQZTFlexIOConfigurator& Io() { return receiver_.Io(); }
    // What every receiver window is given.
    const ReceiverWindowServices& Windows() const { return receiver_.Windows(); }
    LogFileDevice& LogFile() { return receiver_.LogFile(); }
    SkyPlotSatelliteTable& SkyPlotTable() { return skyPlotTable_; }
    // The receiver as last heard; every view observes it.
    ReceiverModel& Model() { return receiver_.Model(); }
    // The receiver over time, recorded from the model.
    TessaviewHistory& History() { return *history_; }

  private:
    ReceiverServices receiver_;
    SkyPlotSatelliteTable skyPlotTable_;
    std::unique_ptr<TessaviewHistory> history_;
};
