#pragma once
// A "[PORT]" command of a profile that changes the receiver port this PC is connected through.

#include <optional>
#include <string>

// True when the command is "[PORT]" + identity + "," ... and that identity (blanks trimmed,
// upper-cased) is the whole identity of the last ping reply (PingReplyIdentity): port "1" is
// not port "10", nor "USB1" port "USB2".
bool IsPcPortCommand(const std::string& command, const std::string& pingIdentity);

// The rate of such a command (its field after the identity, trimmed) when it is one of 115200,
// 57600, 38400, 19200, 9600, 4800, 2400 and 1200; none otherwise (the command is then dropped).
std::optional<std::string> PcPortRate(const std::string& command);
