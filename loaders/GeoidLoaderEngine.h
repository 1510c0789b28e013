#pragma once
// Loads a geoid table into the receiver with "[LOADBULKB]" frames: Setup, the Data frames each
// after the previous one's acknowledgement, then Data_End with the check value, each answered
// within 8 s; an unanswered Data frame is sent again up to three times. Any refusal or silence
// ends the load with a log line; success may restart the receiver, an unanswered Data_End never. Driven by
// the progress dialog: its timer calls OnTimer, its packets OnPacket. Qt-free.

#include <cstdint>
#include <string>
#include <vector>

#include "loaders/LoaderHost.h"
#include "loaders/tables/GeoidTableData.h"

class GeoidLoaderEngine {
  public:
    static constexpr int kReplyTimeoutMs = 8000;
    static constexpr int kMaxResends = 3;
    // Told when Data_End goes unanswered.
    static const char* const kEndNotConfirmed;

    // versionText is the first log line: the model's version or the user map's title.
    GeoidLoaderEngine(GeoidTableData table, std::string versionText, bool restartAfterLoad, LoaderHost& host);

    void Start();
    void OnTimer();
    // data starts with the packet's keyword.
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);
    void Cancel();

    // False once the load succeeded or ended with an error.
    bool Running() const { return running_; }
    int FramesSent() const { return framesSent_; }

  private:
    // Waiting for the answer to Setup, to Data_End, or to the current Data frame (phase 0 to 3
    // counts its resends).
    static constexpr int kAwaitSetup = -2;
    static constexpr int kAwaitDataEnd = -1;

    void SendStep(int step);
    bool SendFrame(const std::vector<uint8_t>& body);
    void OnReply(const uint8_t* body, size_t size);
    void OnAcknowledged(uint8_t step, uint32_t frameNumber);
    void Succeed();
    void Log(const std::string& text);
    void Reset();

    const std::vector<std::string> keywords_{"[LOADBULKB]", "[??]"};
    GeoidTableData table_;
    std::string versionText_;
    bool restartAfterLoad_;
    LoaderHost& host_;
    bool running_ = false;
    int phase_ = kAwaitSetup;
    int framesSent_ = 0;
    uint32_t bytesSent_ = 0;
    std::vector<uint8_t> lastFrame_;
};
