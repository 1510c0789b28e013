#pragma once
// What the network device's socket hands its reads and failures to, on the device's thread.

class NetworkSocketOwner {
  public:
    // A block read from the peer: relayed first where a relay is set, then framed.
    virtual void OnSocketBytes(const char* bytes, int length) = 0;
    // A failed or odd receive, with errno set to its cause.
    virtual void OnSocketError(int code) = 0;

  protected:
    ~NetworkSocketOwner() = default;
};
