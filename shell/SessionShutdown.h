#pragma once

// What the main frame's close asks of the program's logging run and receiver link, and the
// program's exit of its servers. The first two finish on later events, which the
// application state shows; none blocks.
class SessionShutdown {
  public:
    virtual ~SessionShutdown() = default;
    // Starts the stop of a logging run; nothing without one.
    virtual void StopLogging() = 0;
    // Closes the receiver link; nothing without one.
    virtual void Disconnect() = 0;
    // Closes the servers of the receiver's stream and state, and their clients; nothing without one.
    virtual void StopSharing() = 0;
};
