#pragma once
// The loaders' hold on the receiver port: its speed (kept where the caller keeps it: the program's
// receiver port settings), a speed change, close and re-open of the port. Shared by every
// LoaderHost that runs over the real I/O layer.

#include <string>

class ReceiverPortControl;

class ReceiverPortLink {
  public:
    // Both must outlive the link; currentBaud is updated when a speed change takes.
    ReceiverPortLink(ReceiverPortControl& port, int& currentBaud) : port_(port), currentBaud_(currentBaud) {}

    int CurrentBaud() const { return currentBaud_; }
    bool Reconfigure(const std::string& config, int baud);
    bool Close();
    bool Open(const std::string& config);

  private:
    ReceiverPortControl& port_;
    int& currentBaud_;
};
