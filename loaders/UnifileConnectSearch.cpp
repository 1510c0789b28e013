#include "loaders/UnifileConnectSearch.h"

#include <cctype>
#include <utility>

#include "loaders/ReceiverPortId.h"
#include "loaders/tables/UnifileProductInfo.h"
#include "message/TextHelpers.h"

const char* const UnifileConnectSearch::kSilentUnitQuestion =
    "The COM Port seems to have been correctly connected, but it appears not to have responded with a PING.\r\n"
    "If your task is to load firmware into a non-responseive unit, this is where to continue.\r\n"
    "answer YES, and if you are connected to the receiver's COM port #2 - check the stencil above the cable,\r\n"
    "you may downline load the PIO APP image right now to revive a non-responsive unit. Make sure the power\r\n"
    "is OFF, and the baud rate was set to 57600 baud, select the PIO APP, and press the LOAD button. After the\r\n"
    "program starts sending PING to the recewiver, turn the power ON to the unit, and the downline load will "
    "start.\r\n"
    "\r\n\r\nIf you have another reason for being here, answer NO and try something else.\r\n";

namespace {

bool IsSerial(uint8_t kind) { return kind >= 1 && kind <= 6; }

bool StartsWithNoCase(const std::string& word, const char* prefix) {
    for (size_t i = 0; prefix[i] != '\0'; ++i)
        if (i >= word.size() || std::toupper(static_cast<unsigned char>(word[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

UnifileConnectSearch::UnifileConnectSearch(UnifileConnectHost& host, int baud, std::string portName,
                                           char parityLetter)
    : host_(host), portName_(std::move(portName)), parityLetter_(parityLetter), workingBaud_(baud) {}

int UnifileConnectSearch::NextLowerBaud(int baud) {
    switch (baud) {
        case 115200:
            return 57600;
        case 57600:
            return 19200;
        case 19200:
            return 9600;
        case 9600:
            return 4800;
        default:
            return 0;
    }
}

void UnifileConnectSearch::Start() {
    state_ = kStart;
    host_.StartTimer();
}

void UnifileConnectSearch::Stop() {
    host_.StopTimer();
    state_ = kStopped;
    host_.SearchStopped();
}

void UnifileConnectSearch::AnswerLoadSilentUnit(bool yes) {
    if (state_ != kAsking) return;
    if (!yes) {
        Stop();
        return;
    }
    host_.StartTimer();
    portKind_ = 2;
    state_ = kHandOver;
}

void UnifileConnectSearch::Send(const char* logLine, const char* bytes) {
    host_.Log(logLine);
    if (!host_.SendText(bytes)) host_.Log("Could not write to the receiver port");
}

void UnifileConnectSearch::OnReply(const std::string& name, const std::string& text) {
    if (name == "[PING]") {
        host_.Log("Received PING");
        DecodePort(text);
    } else if (name == "[PIOPING]") {
        host_.Log("Received PIOPING");
        DecodePort(text);
    } else if (name == "[PRODUCTINFO]") {
        const UnifileProductInfo info = UnifileProductInfo::Parse(text);
        productType_ = info.productType;
        if (productType_ == 0) host_.Log("Could not recognize product type: " + info.name);
        serialKnown_ = info.serialKnown;
        serialNumber_ = info.serialNumber;
        host_.Log(info.LogLine());
    } else if (name == "[VERSION]" || name == "[PIOVERSION]") {
        OnVersion(text);
    }
}

void UnifileConnectSearch::DecodePort(const std::string& text) {
    std::string word = FirstReplyWord(text);
    if (word.size() > 63) word.resize(63);
    if (word.size() == 1 && word[0] >= '1' && word[0] <= '6') {
        host_.Log("Received PING for Serial Port : " + word);
        portKind_ = uint8_t(word[0] - '0');
        if (workingBaud_ != 0) host_.Log(FormatString("...at %d baud", workingBaud_));
        state_ = kPingAnswered;
    } else if (StartsWithNoCase(word, "BT")) {
        host_.Log("Received PING for Bluetooth Port : " + word);
        portKind_ = 8;
        state_ = kPingAnswered;
    } else if (StartsWithNoCase(word, "USB")) {
        host_.Log("Received PING for USB Port : " + word);
        portKind_ = 7;
        state_ = kPingAnswered;
    } else if (StartsWithNoCase(word, "ETH")) {
        const bool tcp = host_.IsEthernetTcp();
        portKind_ = tcp ? 10 : 9;
        host_.Log(std::string(tcp ? "Received PING for Ethernet TCP Port : " : "Received PING for Ethernet UDP Port : ") +
                  word);
        state_ = kPingAnswered;
    } else if (!StartsWithNoCase(word, "B")) {
        host_.Log("Received PING for Unknown Port: " + word);
    }
}

void UnifileConnectSearch::OnVersion(const std::string& text) {
    const size_t end = text.find_first_of(", ");
    const std::string token = text.substr(0, end);
    static const char* const kRows[5] = {"BOOT1", "BOOT2", "NAV", "PIOBOOT", "PIOAPP"};
    std::string* rows[5] = {&versions_.boot1, &versions_.boot2, &versions_.nav, &versions_.pioBoot,
                            &versions_.pioApp};
    for (int i = 0; i < 5; ++i) {
        if (token != kRows[i]) continue;
        host_.Log("Received : [VERSION] " + token);
        *rows[i] = text;
        received_[i] = true;
        state_ = kVersionsAsked;
        return;
    }
}

void UnifileConnectSearch::Tick() {
    switch (state_) {
        case kStopped:
        case kAsking:
            return;
        case kStart:
            host_.Log("Connecting To Receiver");
            Send("Send PING", "[PING]\r\n");
            state_ = kPingSent;
            return;
        case kPingAnswered:
            Send("Send VERSION", "[VERSION]\r\n[PIOVERSION]\r\n");
            Send("Send PRODUCTINFO", "[PRODUCTINFO]\r\n");
            state_ = kVersionsAsked;
            return;
        case kVersionsAsked: {
            static const char* const kTimeouts[5] = {"Version timeout : Nav Boot 1", "Version timeout : Nav Boot 2",
                                                     "Version timeout : Nav Image", "Version timeout : Pio Boot",
                                                     "Version timeout : Pio App"};
            for (int i = 0; i < 5; ++i)
                if (!received_[i]) host_.Log(kTimeouts[i]);
            if (!serialKnown_) host_.Log("Serial number timeout");
            if (received_[2]) {
                host_.Log("Images found in the receiver, starting download...");
                state_ = kHandOver;
            } else {
                host_.Log("No images found in the receiver, sending reset");
                state_ = kReset;
            }
            return;
        }
        case kHandOver:
            Stop();
            host_.RunDownload();
            return;
        case kPingSent:
            host_.Log("No response to PING, sending PIOPING");
            Send("Send PIOPING", "[PIOPING]\r\n");
            state_ = kPioPingSent;
            return;
        case kPioPingSent:
            ++tries_;
            if (tries_ < kSilentRounds) {
                host_.Log(FormatString("No response to PIOPING after %d tries, sending PING", tries_));
                Send("Send PING", "[PING]\r\n");
                state_ = kPingSent;
            } else {
                SilentRounds();
            }
            return;
        case kReset:
            host_.Log("Sending First RESET");
            resetWaits_ = 0;
            if (IsSerial(portKind_)) host_.Log(FormatString("...at %d baud", workingBaud_));
            state_ = kResetSent;
            Send("Send RESET", "[RESET]\r\n");
            return;
        case kResetSent:
            ++resetWaits_;
            if (resetWaits_ < kResetWaits) {
                host_.Log(FormatString(
                    "...waiting for the reset to take effect (try %d, of %d), please stand by...", resetWaits_,
                    kResetWaits));
            } else {
                host_.Log(FormatString("RESET retries expired after %d tries,  send PING", resetWaits_));
                Send("Send PING", "[PING]\r\n");
                state_ = kPingSent;
            }
            return;
    }
}

void UnifileConnectSearch::SilentRounds() {
    if (!IsSerial(portKind_)) {
        host_.StopTimer();
        state_ = kAsking;
        host_.AskLoadSilentUnit(kSilentUnitQuestion);
        return;
    }
    const int rate = baudSearchStarted_ ? NextLowerBaud(workingBaud_) : workingBaud_;
    baudSearchStarted_ = true;
    if (rate == 0) {
        host_.Log(FormatString("No PING after %u retries, press Close", unsigned(tries_)));
        Stop();
        return;
    }
    host_.Log(FormatString("No response to PING after %d tries", tries_));
    host_.Log(FormatString("Starting PINGs again, this time at %d baud", rate));
    const std::string config =
        FormatString("%s,%d,%c,ZEPH,0,0", portName_.c_str(), rate,
                     char(std::toupper(static_cast<unsigned char>(parityLetter_))));
    host_.Log(FormatString("Set Baud Rate: %s ", config.c_str()));
    if (!host_.ReopenPort(config, rate)) host_.Log("Could not re-open the receiver port at " + config);
    workingBaud_ = rate;
    state_ = kPingSent;
    Send("Send PING", "[PING]\r\n");
    tries_ = 0;
}
