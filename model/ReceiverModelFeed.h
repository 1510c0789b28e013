#pragma once

#include "flexio/ReceiverSubscriptions.h"
#include "model/ReceiverModel.h"
#include "model/ReceiverWindowServices.h"
#include "platform/MessageTarget.h"

// The model's one subscription to the receiver: every packet ("ALL") of each open input - the
// receiver's serial channel, the playback file and the network input, as a view follows them -
// handed to the model as it arrives, kept on each newly opened input by the connection events.
// The one follower of the inputs: windows and sessions observe the model, and the model tells
// them when an input opened.
class ReceiverModelFeed : public MessageTarget {
  public:
    // The services and the model outlive the feed.
    ReceiverModelFeed(const ReceiverWindowServices& services, ReceiverModel& model);
    ~ReceiverModelFeed() override;
    ReceiverModelFeed(const ReceiverModelFeed&) = delete;
    ReceiverModelFeed& operator=(const ReceiverModelFeed&) = delete;

    intptr_t OnWindowMessage(WindowMessage& msg) override;

    WindowHandle Handle() const { return handle_; }

  private:
    const ReceiverWindowServices services_;
    ReceiverModel& model_;
    const WindowHandle handle_;
    ReceiverSubscriptions subscriptions_;
};
