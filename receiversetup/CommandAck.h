#pragma once
// The receiver's acknowledgements: "[OK]" or "[??]" followed by the acknowledged command's keyword.

#include <string>

enum CommandAck : int {
    ACK_OK = 0,
    ACK_REJECTED = 1,
};

// The packet name of an acknowledgement: "[OK]" or "[??]".
const char* CommandAckName(CommandAck ack);

// True when a packet named packetName with the line text acknowledges the command keyword
// (without brackets) that way: the name compares exactly, the text after removing every blank
// and upper-casing begins with the name and the keyword. "[OK] alm1b" acknowledges "ALM1B".
bool IsCommandAck(const std::string& packetName, const std::string& text, CommandAck ack,
                  const std::string& keyword);
