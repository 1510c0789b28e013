#pragma once
// What the multi-image connect search asks of the session that runs it.

#include <string>

class UnifileConnectHost {
  public:
    virtual ~UnifileConnectHost() = default;
    virtual bool SendText(const std::string& bytes) = 0;
    // A log line without its time stamp.
    virtual void Log(const std::string& text) = 0;
    // Re-opens the receiver port with a serial connection string for the rate baud.
    virtual bool ReopenPort(const std::string& config, int baud) = 0;
    // The once-a-second search timer.
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    virtual bool IsEthernetTcp() const = 0;
    // Yes/No: load into a unit that never answered; the answer comes to the search's
    // AnswerLoadSilentUnit.
    virtual void AskLoadSilentUnit(const std::string& text) = 0;
    virtual void SearchStopped() = 0;
    // Hands over to the download stage.
    virtual void RunDownload() = 0;
};
