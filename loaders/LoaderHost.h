#pragma once
// What a loader engine asks of the dialog that drives it: the receiver port (bytes, commands,
// reply subscriptions, port speed, close and re-open), the dialog's one timer, and what the user
// sees (log, status line, progress bar, message box, the dialog's end).

#include <cstdint>
#include <string>
#include <vector>

class LoaderHost {
  public:
    enum class Icon { kInformation, kWarning, kError };
    enum class Outcome { kOk, kCancel };

    virtual ~LoaderHost() = default;

    virtual bool SendBytes(const std::vector<uint8_t>& bytes) = 0;
    // Text with its CR LF.
    virtual bool SendCommand(const std::string& text) = 0;
    virtual void SubscribeKeywords(const std::vector<std::string>& keywords) = 0;
    virtual void UnsubscribeKeywords() = 0;

    // The PC's current speed on the receiver port (-1 when unknown).
    virtual int CurrentBaud() const = 0;
    // Reopens the receiver port with a serial configuration string; the new speed becomes current.
    virtual bool ReconfigurePort(const std::string& config, int baud) = 0;
    virtual bool ClosePort() = 0;
    virtual bool OpenPort(const std::string& config) = 0;

    // Period 0 stops the timer.
    virtual void SetTimer(int periodMs) = 0;

    // A log line; the host puts the time in front.
    virtual void Log(const std::string& text) = 0;
    // Text appended to the log as it stands.
    virtual void LogRaw(const std::string& text) = 0;
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetProgress(int percent) = 0;
    virtual void ShowMessage(const std::string& text, Icon icon) = 0;
    virtual void EndDialog(Outcome outcome) = 0;
};
