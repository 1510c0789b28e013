#pragma once
// The link the phases of a multi-image download share: its kind (a serial port may change speed
// only when wired to the image's board), the board the current image goes to, the PC's rate and
// the rate asked for, and the receiver's port pings.

#include <string>

#include "loaders/UnifileDownloadHost.h"
#include "loaders/UnifileDownloadSetup.h"
#include "loaders/tables/UnifileTrace.h"

class UnifileBoardLink {
  public:
    enum Kind { kCom = 0, kUsb, kBluetooth, kEthernetUdp, kEthernetTcp, kComFixedBaud };
    enum Board { kRed5 = 0, kZeph, kPio };
    // The boot loader's speed once the navigation program has handed over.
    static constexpr int kHandOverBaud = 57600;

    // setup, trace and host outlive the link.
    UnifileBoardLink(const UnifileDownloadSetup& setup, UnifileTrace& trace, UnifileDownloadHost& host);

    Kind LinkKind() const { return kind_; }
    bool IsUsb() const { return kind_ == kUsb; }
    bool IsEthernet() const { return kind_ == kEthernetUdp || kind_ == kEthernetTcp; }
    bool IsSerial() const { return kind_ == kCom || kind_ == kComFixedBaud; }
    Board Target() const { return target_; }
    int WorkingBaud() const { return workingBaud_; }
    int RequestedBaud() const { return requestedBaud_; }

    // The board from the image's title; true for a navigation-board image, which the I/O board's
    // reset follows last.
    bool ChooseTarget(const std::string& title);
    // Whether a serial port may change its speed for the current board.
    void ChooseLink();
    // The PC's port at baud.
    void SetBaudRate(int baud);
    // The PC's port's settings at baud.
    std::string SerialConfig(int baud) const;
    void SendText(const std::string& text);
    // The receiver's ping, or the I/O board's while an image goes to that board.
    void Ping();
    void SendPingPort();

  private:
    const UnifileDownloadSetup& setup_;
    UnifileTrace& trace_;
    UnifileDownloadHost& host_;
    Kind kind_ = kCom;
    Board target_ = kZeph;
    int workingBaud_;
    int requestedBaud_;
};
