#include "loaders/UnifileBoardLink.h"

#include <cctype>
#include <vector>

#include "loaders/LoaderSerialConfig.h"
#include "message/TextHelpers.h"

namespace {

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

UnifileBoardLink::UnifileBoardLink(const UnifileDownloadSetup& setup, UnifileTrace& trace,
                                   UnifileDownloadHost& host)
    : setup_(setup), trace_(trace), host_(host), workingBaud_(setup.baud), requestedBaud_(setup.baud) {
    if (setup_.portKind == 7) kind_ = kUsb;
    if (setup_.portKind == 8) kind_ = kBluetooth;
    if (setup_.portKind == 9) kind_ = kEthernetUdp;
    if (setup_.portKind == 10) kind_ = kEthernetTcp;
}

bool UnifileBoardLink::ChooseTarget(const std::string& title) {
    const std::string upper = Upper(title);
    if (upper.find("PIO") != std::string::npos) {
        target_ = kPio;
        trace_.StateMachine(
            FormatString("InitializeStateMachine assigning m_nTarget to PIO from %s", title.c_str()));
        return false;
    }
    if (upper.find("VERIDON") != std::string::npos || upper.find("KALDERON") != std::string::npos) {
        target_ = kZeph;
        trace_.StateMachine(
            FormatString("InitializeStateMachine setting m_nTarget to ZEPH, from %s", title.c_str()));
        return true;
    }
    target_ = kRed5;
    trace_.StateMachine(FormatString("InitializeStateMachine setting m_nTarget to RED5, from %s", title.c_str()));
    return false;
}

// Only a serial port wired to the image's board may change its speed.
void UnifileBoardLink::ChooseLink() {
    if (!IsSerial()) return;
    const int k = setup_.portKind;
    const bool variable = target_ == kPio ? (k == 2 || k == 4) : (k == 1 || k == 3 || k == 5 || k == 6);
    kind_ = variable ? kCom : kComFixedBaud;
    const char* text = nullptr;
    if (target_ == kPio)
        text = variable ? "InitializeStateMachine m_nlpPortType = PPT_COM, from PIO port %d"
                        : "InitializeStateMachine m_nlpPortType = PPT_COM_FIXEDBAUD, from ~PIO port %d";
    else if (target_ == kZeph)
        text = variable ? "InitializeStateMachine m_nlpPortType to PPT_COM, from GNSS port %d"
                        : "InitializeStateMachine m_nlpPortType to PPT_COM_FIXEDBAUD, from  ~GNSS port %d";
    else
        text = variable ? "InitializeStateMachine m_nlpPortType = PPT_COM, from GNSS port %d"
                        : "InitializeStateMachine m_nlpPortType = PPT_COM_FIXEDBAUD, from ~GNSS port %d";
    trace_.StateMachine(FormatString(text, k));
}

std::string UnifileBoardLink::SerialConfig(int baud) const {
    return LoaderSerialConfig(setup_.portName, baud, setup_.parityLetter);
}

void UnifileBoardLink::SetBaudRate(int baud) {
    const std::string config = SerialConfig(baud);
    trace_.User("Set Baud Rate : " + config);
    host_.ReconfigurePort(config, baud);
    workingBaud_ = baud;
}

void UnifileBoardLink::SendText(const std::string& text) {
    if (!host_.SendBytes(std::vector<uint8_t>(text.begin(), text.end())))
        trace_.Error("Could not write to the receiver port");
}

void UnifileBoardLink::Ping() {
    if (target_ != kPio) {
        SendPingPort();
        return;
    }
    trace_.StateMachine("SendPioPingPort(), sending [PIOPING]");
    SendText("[PIOPING]\r\n");
}

void UnifileBoardLink::SendPingPort() {
    trace_.StateMachine("SendPingPort, sending [PING]");
    SendText("[PING]\r\n");
}
