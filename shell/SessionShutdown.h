#pragma once

// What the main frame's close asks of the program's logging run and receiver link. Both finish
// on later events, which the application state shows; neither blocks.
class SessionShutdown {
  public:
    virtual ~SessionShutdown() = default;
    // Starts the stop of a logging run; nothing without one.
    virtual void StopLogging() = 0;
    // Closes the receiver link; nothing without one.
    virtual void Disconnect() = 0;
};
