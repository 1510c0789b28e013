#pragma once
// Which of the receiver's inputs are open now: its serial port and the network input. A loader
// names in its log the inputs on which it listens for replies.

class ReceiverInputs {
  public:
    virtual ~ReceiverInputs() = default;

    virtual bool SerialInputOpen() const = 0;
    virtual bool NetworkInputOpen() const = 0;
};
