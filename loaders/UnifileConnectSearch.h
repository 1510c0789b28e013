#pragma once
// The multi-image loader's search for the receiver, one step a second: ping and I/O-board ping in
// turn until one answers with the PC's port, then the versions of the five images and the product
// information; a receiver without a navigation image is reset once and pinged again. A serial port
// that stays silent is re-opened at the same rate and then at lower rates; on another link the
// user may choose to load a silent unit anyway. Qt-free: the session's timer calls Tick.

#include <cstdint>
#include <string>

#include "loaders/UnifileConnectHost.h"
#include "loaders/tables/UnifileVersionRows.h"

class UnifileConnectSearch {
  public:
    enum State : uint8_t {
        kStopped = 0,
        kStart,
        kPingAnswered,
        kVersionsAsked,
        kHandOver,
        kPingSent,
        kPioPingSent,
        kReset,
        kResetSent,
        // Waiting for the user's answer whether to load a silent unit.
        kAsking,
    };
    static constexpr int kSilentRounds = 5;
    static constexpr int kResetWaits = 8;
    static const char* const kSilentUnitQuestion;

    // baud: the PC port's rate (0 when unknown); portName and parity build re-open strings.
    UnifileConnectSearch(UnifileConnectHost& host, int baud, std::string portName, char parityLetter);

    void Start();
    void Tick();
    void OnReply(const std::string& name, const std::string& text);
    void Stop();
    // Yes loads the silent unit through the I/O board's port; no stops the search.
    void AnswerLoadSilentUnit(bool yes);

    State CurrentState() const { return state_; }
    uint8_t PortKind() const { return portKind_; }
    int ProductType() const { return productType_; }
    bool SerialKnown() const { return serialKnown_; }
    int SerialNumber() const { return serialNumber_; }
    int WorkingBaud() const { return workingBaud_; }
    const UnifileVersionRows& Versions() const { return versions_; }

    static int NextLowerBaud(int baud);

  private:
    void Send(const char* logLine, const char* bytes);
    void DecodePort(const std::string& text);
    void OnVersion(const std::string& text);
    void SilentRounds();

    UnifileConnectHost& host_;
    std::string portName_;
    char parityLetter_;
    State state_ = kStopped;
    uint8_t portKind_ = 0;
    int productType_ = 0;
    UnifileVersionRows versions_;
    bool received_[5] = {};
    bool serialKnown_ = false;
    int serialNumber_ = -1;
    int tries_ = 0;
    int resetWaits_ = 0;
    bool baudSearchStarted_ = false;
    int workingBaud_;
};
