#pragma once

#include <memory>

#include "flexio/LogFileDevice.h"
#include "history/HistoryRecorder.h"
#include "history/ReceiverHistory.h"
#include "message/GlonassChannelTable.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverModelFeed.h"
#include "model/ReceiverWindowServices.h"

class CQZTFlexIOConfigurator;
class MessageRouter;
class Prompter;

// What a program on the receiver makes once and hands down: the window-message router it is
// given, the I/O layer (which registers with the router as it is made, so it comes second), the
// receiver channel's log file, the GLONASS channel table and the receiver model, fed from every
// open input, and the receiver's history, recorded from the model once asked for, for as long as the
// program runs (what the desktop's charts and the web page show; all used on the router's thread
// only). Qt-free: the program chooses the router,
// and with it the loop that delivers.
class ReceiverServices {
  public:
    // The prompter asks the sessions' questions; it outlives the services.
    ReceiverServices(std::unique_ptr<MessageRouter> router, Prompter& prompter);
    // The model's feed goes, then the I/O layer, then the router.
    ~ReceiverServices();
    ReceiverServices(const ReceiverServices&) = delete;
    ReceiverServices& operator=(const ReceiverServices&) = delete;

    MessageRouter& Router() { return *router_; }
    CQZTFlexIOConfigurator& Io() { return *io_; }
    // What every receiver window and session is given.
    const ReceiverWindowServices& Windows() const { return windows_; }
    LogFileDevice& LogFile();
    // The receiver as last heard.
    ReceiverModel& Model() { return model_; }
    // The receiver over time, recorded from the model once per epoch from RecordHistory() on.
    ReceiverHistory& History() { return history_; }
    // Starts recording the history; again, nothing. A program that shows no history keeps none.
    void RecordHistory();

  private:
    std::unique_ptr<MessageRouter> router_;
    std::unique_ptr<CQZTFlexIOConfigurator> io_;
    GlonassChannelTable glonassChannels_;
    ReceiverModel model_;
    const ReceiverWindowServices windows_;
    ReceiverModelFeed modelFeed_;
    ReceiverHistory history_;
    HistoryRecorder historyRecorder_;
    bool recordingHistory_ = false;
};
