#pragma once
// Sends to one input of the I/O configurator, a channel's serial input or the network input. A
// command goes into the log of all inputs first; once sent, every event window hears of it
// (WM_FLEXIO_COMMAND_SENT). The configurator owns one per input, under its lock.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/MessageRouter.h"

class FlexIOConfiguratorState;

class FlexIOSender {
  public:
    // What a send logs when it fails; send -1: a refused send is not logged.
    struct Errors {
        int noManager;
        int log;
        int send;
    };

    static FlexIOSender ToSerialInput(FlexIOConfiguratorState& state, int channel);
    static FlexIOSender ToEthernetInput(FlexIOConfiguratorState& state);

    // The sender hears of the command like every event window.
    bool Command(const std::string& text, WindowHandle sender);
    bool Bytes(const void* bytes, int length, WindowHandle sender);

  private:
    // channel -1 with ethernet.
    FlexIOSender(FlexIOConfiguratorState& state, bool ethernet, int channel, Errors command,
                 Errors bytes);

    // Under the configurator's lock: logs and sends; on success *windows gets the event windows to notify.
    bool SendLocked(const Errors& errors, bool logAsText, const char* bytes, size_t length,
                    std::vector<WindowHandle>* windows);
    bool SendAndNotify(const Errors& errors, bool logAsText, const char* bytes, size_t length);
    // Sends WM_FLEXIO_COMMAND_SENT on the owning thread; posts it from any other. Never under the lock.
    void NotifyCommandSent(const std::vector<WindowHandle>& windows, const char* bytes, size_t length) const;

    FlexIOConfiguratorState& state_;
    bool ethernet_;
    int channel_;
    Errors command_;
    Errors bytes_;
};
