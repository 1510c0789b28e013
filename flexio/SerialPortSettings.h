#pragma once
// A serial port's settings as a serial connection string gives them, and how they reach the port:
// raw termios with the speed and parity, the modem lines, an exclusive non-blocking open. Shared by
// the serial port devices; not locked itself, its owner guards it.

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "flexio/CQZTFlexIOStringParser.h"

class SerialPortSettings {
  public:
    // Fields of a serial connection string: port, baud, parity letter, parser keyword, DTR, RTS.
    static constexpr int kFieldCount = 6;
    static constexpr size_t kParserField = 3;

    enum class OpenError { kNone, kOpen, kGetSettings, kExclusive, kSetSettings };

    // Takes the port, baud, parity, DTR and RTS fields of a string of kFieldCount fields; the parser
    // keyword is left to the device. False when the baud rate is one termios cannot set: the rate
    // then keeps its value and the other fields are still taken.
    bool TakeFields(const std::vector<CQZTFlexIODataBlock>& fields);

    const std::string& PortName() const { return portName_; }
    uint32_t BaudRate() const { return baudRate_; }
    char Parity() const { return parity_; }
    bool Dtr() const { return dtr_; }
    bool Rts() const { return rts_; }

    // The termios settings these give, applied over base (the port's own).
    termios BuildTermios(const termios& base) const;
    // Applies the settings and modem lines to an open port, flushing both directions when flush;
    // false when the port refuses them.
    bool ApplyTo(int fd, bool flush) const;
    void ApplyModemLines(int fd) const;
    // Opens the port non-blocking and for this process alone, with these settings applied and its
    // buffers flushed. The descriptor, or -1 with *error saying which step failed.
    int OpenPort(OpenError* error) const;

    // The termios speed constant of a baud rate; false when termios has none.
    static bool BaudToSpeed(uint32_t baud, speed_t* speed);

  private:
    std::string portName_;
    uint32_t baudRate_ = 0;
    char parity_ = 'N';
    bool dtr_ = false;
    bool rts_ = false;
};
