#pragma once
// The loaders' hold on the receiver port through the I/O configurator: its speed (kept where the
// caller keeps it: the program's receiver port settings), a speed change, close and re-open of the
// receiver channel. Shared by every LoaderHost that runs over the real I/O layer.

#include <string>

class CQZTFlexIOConfigurator;

class ConfiguratorPortLink {
  public:
    // Both must outlive the link; currentBaud is updated when a speed change takes.
    ConfiguratorPortLink(CQZTFlexIOConfigurator& configurator, int& currentBaud)
        : configurator_(configurator), currentBaud_(currentBaud) {}

    int CurrentBaud() const { return currentBaud_; }
    bool Reconfigure(const std::string& config, int baud);
    bool Close();
    bool Open(const std::string& config);

  private:
    CQZTFlexIOConfigurator& configurator_;
    int& currentBaud_;
};
