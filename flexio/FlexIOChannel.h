#pragma once
// One channel of the I/O configurator: its serial input, its log file, sending to it and passing
// bytes on. The configurator owns one per channel and one for any other index, which refuses every
// operation as an unknown channel; each operation takes the configurator's lock.

#include <cstdint>
#include <string>

#include "flexio/FlexIOSender.h"

class FlexIOConfiguratorState;

class FlexIOChannel {
  public:
    FlexIOChannel(FlexIOConfiguratorState& state, int channel);
    FlexIOChannel(const FlexIOChannel&) = delete;
    FlexIOChannel& operator=(const FlexIOChannel&) = delete;

    // overlapped picks the serial port device; otherwise the polling one (Bluetooth links).
    bool OpenSerialInput(const std::string& config, bool overlapped);
    bool CloseSerialInput();
    // True only when the port took the new configuration.
    bool ReconfigureSerialInput(const std::string& config);
    bool IsSerialInputOpen() const;
    int GetSerialInputId() const;

    // While the channel has no log file: from now on, what its log would be written is kept (up to
    // FlexIOConfiguratorState::kLogHoldBytes) until OpenLogFile, which writes it to the new file
    // first; CloseLogFile forgets it. One channel holds at a time.
    bool HoldLogFile();
    bool OpenLogFile(const std::string& config);
    // Bytes the channel's last hold could not keep, as OpenLogFile found them.
    uint64_t GetLogHoldDropped() const;
    bool CloseLogFile();
    // True only when the new file is open.
    bool ReconfigureLogFile(const std::string& config);
    bool WriteTextToLogFile(const std::string& text);
    bool WriteBytesToLogFile(const void* bytes, int length);
    bool IsLogFileOpen() const;
    // The system's text for the last refused open of a log file; empty when the last failure of
    // the I/O layer was another's or gave no system error.
    std::string LogFileFailure() const;

    // To the channel's serial input.
    FlexIOSender& Send() { return send_; }
    // On the channel's serial input when open, else the network input; not logged, not told.
    bool PassThrough(const void* bytes, int length);

  private:
    bool Valid() const;
    // Under the lock: the input the log records (-1: every input); false when it has none.
    bool LogLinkedInput(int* linkedInput) const;

    FlexIOConfiguratorState& state_;
    const int channel_;
    FlexIOSender send_;
};
