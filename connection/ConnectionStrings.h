#pragma once
// The connection strings the connection dialog opens the receiver's links with.

#include <optional>
#include <string>

// What the dialog's serial controls hold.
struct SerialPortChoice {
    std::string portName;    // "/dev/ttyUSB0"
    std::string parityText;  // "None", "Even" or "Odd" (only the first letter counts)
    bool useDtr = false;
    bool useRts = false;
};

// What the dialog's network controls hold.
struct NetworkChoice {
    std::string host;      // name or address
    std::string portText;  // as typed
    bool udp = true;       // "UDP 1"/"UDP 2" selected; otherwise TCP
};

// The parity letter of a parity text: its first character upper-cased, when that is N, E or O.
std::optional<char> ParityLetter(const std::string& parityText);

// port,baud,parity,ZEPH,dtr,rts with the separator between the fields, for example
// "/dev/ttyUSB0,57600,N,ZEPH,0,1". A ',' in the port name is written as '*'. None when the
// baud index is no index into g_baudRates, the port name is empty or holds a '*', or the
// parity is none of N, E, O.
std::optional<std::string> SerialConfigString(const SerialPortChoice& choice, int baudIndex,
                                              const std::string& separator = ",");

// host,port,type with type 2 for UDP and 1 for TCP, for example "192.168.1.20,4361,2". None
// when the host is empty or holds a ',', a '*' or a blank (it would change the fields), or the
// port text is not a number from 1 to 65535 written in digits only.
std::optional<std::string> EthernetConfigString(const NetworkChoice& choice);
