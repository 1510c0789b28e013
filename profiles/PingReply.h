#pragma once
// Ping replies: "[PING]" or "[PIOPING]" + the identity of the receiver port the request came in on.

#include <string>

enum class ReceiverPortKind { kUnknown, kSerial, kBluetooth, kUsb, kNetwork };

// The identity of a ping reply line as the receiver model reads it (ReadPingPort): "ETH2" for
// "[PING] eth2\r\n" with keyword "[PING]"; "" when the line is not a reply of that keyword.
std::string PingReplyIdentity(const std::string& line, const std::string& keyword = "[PING]");

// The kind of port an identity names: "1" to "6" serial, "BT"/"BT1" Bluetooth, "USB1"/"USB2",
// "ETH1" to "ETH4" network; anything else unknown.
ReceiverPortKind ClassifyPortIdentity(const std::string& identity);
