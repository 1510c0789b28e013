#pragma once
// Which receiver port the PC is on, from the first word of a "[PING]" or "[PIOPING]" reply:
// 1-6 serial ports, 7 USB, 8 Bluetooth, 9-12 Ethernet, 2 for any other word.

#include <cstdint>
#include <string>

enum class PortWordTable : uint8_t {
    kFirmware,  // "USB1", "BT", "ETH1"
    kWebPages,  // also "USB2", "BT1", "ETH2" to "ETH4"
};

uint8_t ReceiverPortIdFromWord(const std::string& word, PortWordTable table);

// The first blank-delimited word of a reply's text (the text after its keyword); CR and LF end it.
std::string FirstReplyWord(const std::string& text);

// The firmware loader's boards: serial ports 1, 3, 5, 6 reach the navigation board, 2 and 4 the I/O board.
bool IsNavigationBoardPort(uint8_t portId);
bool IsIoBoardPort(uint8_t portId);
// Whether the firmware loader may choose the upload speed: always for "RED5", for "GNSS" on a
// navigation-board port, for "PIO" on an I/O-board port; never without a target.
bool FirmwareBaudSelectable(const std::string& target, uint8_t portId);
