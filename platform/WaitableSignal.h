#pragma once

// A signal WaitAny can poll beside descriptors: its descriptor turns readable when it is set, and
// TryWait takes it (consuming it where it resets itself) or says another waiter was first.
class WaitableSignal {
  public:
    virtual int Fd() const = 0;
    virtual bool TryWait() const = 0;

  protected:
    ~WaitableSignal() = default;
};
