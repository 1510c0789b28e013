#include "loaders/UnifileDownloadEngine.h"

#include <algorithm>
#include <cctype>

#include "loaders/BootLoadBlock.h"
#include "loaders/BootLoadFunction.h"
#include "loaders/BootVersionRule.h"
#include "loaders/ReplyWords.h"
#include "loaders/UploadFrame.h"
#include "loaders/tables/UnifileImageTexts.h"
#include "message/ByteCodec.h"
#include "message/TextHelpers.h"

namespace {

constexpr uint32_t kBootBlockOne = 0xFFF00000;
constexpr uint32_t kPingBootBlockOne = 0;
constexpr uint32_t kPingBootBlockTwo = 1;
constexpr int kHandOverBaud = 57600;
constexpr const char* kNoRecovery =
    "There is no recovery from this error; you must start again; Please verify the receiver is operating "
    "properly...";

int NextAutoBaud(int rate) {
    switch (rate) {
        case 115200:
            return 57600;
        case 57600:
            return 38400;
        case 38400:
            return 19200;
        case 19200:
            return 9600;
        case 9600:
            return 4800;
        case 4800:
            return 115200;
        default:
            return 0;
    }
}

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

UnifileDownloadEngine::UnifileDownloadEngine(UnifileDownloadSetup setup, const UnifileImageTable& table,
                                             std::vector<UnifileCheckBox> boxes,
                                             const UnifileTraceSettings& settings, UnifileTrace& trace,
                                             UnifileDownloadHost& host, const Clock& clock)
    : setup_(std::move(setup)),
      table_(table),
      boxes_(std::move(boxes)),
      settings_(settings),
      trace_(trace),
      host_(host),
      clock_(clock),
      workingBaud_(setup_.baud),
      requestedBaud_(setup_.baud) {
    if (setup_.portKind == 7) link_ = kUsb;
    if (setup_.portKind == 8) link_ = kBluetooth;
    if (setup_.portKind == 9) link_ = kEthernetUdp;
    if (setup_.portKind == 10) link_ = kEthernetTcp;
    parseStartMs_ = clock_.NowMs();
}

// ---- clock, states and timer ----

int UnifileDownloadEngine::ElapsedSeconds() const { return int((clock_.NowMs() - stateStartMs_) / 1000); }

void UnifileDownloadEngine::RestartClock() { stateStartMs_ = clock_.NowMs(); }

void UnifileDownloadEngine::ChangeState(int state) {
    if (state == state_) return;
    trace_.StateMachine(FormatString("state change: %d", state));
    state_ = state;
}

void UnifileDownloadEngine::AfterPortSettles(std::function<void()> then) {
    settled_ = std::move(then);
    settleUntilMs_ = clock_.NowMs() + kPortSettleMs;
    host_.SetTimer(kPortSettleMs);
}

bool UnifileDownloadEngine::Settling() {
    if (settleUntilMs_ < 0) return false;
    if (clock_.NowMs() < settleUntilMs_) return true;
    settleUntilMs_ = -1;
    std::function<void()> then = std::move(settled_);
    settled_ = nullptr;
    then();
    return true;
}

void UnifileDownloadEngine::GoTo(int state) {
    settleUntilMs_ = -1;
    settled_ = nullptr;
    ChangeState(state);
    host_.SetTimer(0);
    RunStateMachine();
    FireUpTimer();
}

void UnifileDownloadEngine::FireUpTimer() {
    // An entry action that waits for the port to settle keeps the wait's timer.
    if (settleUntilMs_ >= 0) return;
    host_.SetTimer(0);
    if (state_ == kStateNone) return;
    host_.SetTimer(state_ <= kPingAfterChangeBaud ? 500 : state_ == kWaitPingBootloadB ? 200 : 1000);
}

void UnifileDownloadEngine::Waiting(const char* first, const char* later, int limit, bool traceFirst) {
    const int t = ElapsedSeconds();
    if (t <= 1) {
        if (traceFirst)
            trace_.StateMachine(first);
        else
            trace_.User(first);
    } else {
        host_.SetStatus(FormatString(later, unsigned(t), unsigned(limit)));
    }
}

// The entry action of the current state, with a fresh state clock.
void UnifileDownloadEngine::RunStateMachine() {
    RestartClock();
    switch (state_) {
        case kNormalPing:
            if (resetBaud_ != 0 && resetBaud_ != workingBaud_) {
                trace_.User(FormatString("Change to reset baud rate %d. Waiting for reset...", resetBaud_));
                SetBaudRate(resetBaud_);
            }
            autobaudRate_ = autobaudStart_ = workingBaud_;
            Ping();
            break;
        case kNormalPing2:
        case kPingAfterChangeBaud:
            Ping();
            break;
        case kInitStateMachine:
            InitializeStateMachine();
            break;
        case kWaitVersion:
            if (minAddress_ == kBootBlockOne) {
                host_.SendCommand("[VERSION]BOOT2\r\n");
                trace_.User("Send G5 VERSION BOOT2");
            } else {
                host_.SendCommand("[VERSION]BOOT1\r\n");
                trace_.User("Send G5 VERSION BOOT1");
            }
            break;
        case kWaitPingBootloadA:
            reader_.SetBlockThreshold(longBuffer_ ? (IsEthernet() ? 1386 : 1936) : 256);
            if (target_ == kPio)
                ChangeState(kWaitPingBootloadB);
            else
                SendBootLoadAPing();
            break;
        case kWaitPingBootloadB:
        case kWaitPingBaud:
            SendZephPing();
            break;
        case kWaitBaud:
            SendBlock(ZB_BaudCmd, 0, 0, uint32_t(requestedBaud_), nullptr, 0);
            trace_.User("Sent Baud Rate Request");
            break;
        case kWaitSetup: {
            uint8_t max[4];
            WriteU32LE(max, maxAddress_);
            SendBlock(ZB_SetupCmd, 0, 4, minAddress_, max, 0);
            trace_.User("Sent Setup Request");
            break;
        }
        case kWaitLoadData:
            SendZephDownload();
            break;
        case kWaitChkCrc:
            SendBlock(ZB_ChkCrcCmd, 0, 0, 0, nullptr, 0);
            trace_.User("Sent Check CRC request");
            break;
        case kWaitErase:
            SendBlock(ZB_ProgCmd, 0, 0, 0, nullptr, 0);
            trace_.User("Sent Program Flash Request");
            host_.SetStatus("Erasing Flash...");
            // The I/O board does not answer the erase.
            if (target_ == kPio) state_ = kWaitWrite;
            break;
        case kWaitWrite:
            trace_.User("Writing to Flash");
            host_.SetStatus("Writing to Flash...");
            break;
        case kWaitReset:
        case kWaitPioReset:
            if (target_ != kPio || state_ == kWaitPioReset) {
                SendBlock(ZB_ResetCmd, 0, 0, 0, nullptr, 0);
                trace_.User("Sent Reset Request");
            }
            break;
        case kWaitUsbPortClose:
            if (link_ == kUsb) {
                trace_.User("We must close and re-open the USB port to be able to maintain the connection");
                trace_.User("Closing the USB COM port now, ...Please Stand By");
                if (!host_.ClosePort()) trace_.Error("Disconnect USB Com Port returned failure status");
            } else {
                trace_.User(
                    "We must close and re-open the Ethernet port to be able to maintain the connection");
            }
            break;
        case kWaitUsbPortOpen: {
            const bool usb = link_ == kUsb;
            bool opened;
            if (usb) {
                trace_.User("connect to the USB Com Port");
                AddListeners();
                opened = host_.OpenPort(
                    FormatString("%s,%d,%c,ZEPH,0,0", setup_.portName.c_str(), kHandOverBaud,
                                 char(std::toupper(static_cast<unsigned char>(setup_.parityLetter)))));
            } else {
                opened = host_.OpenEthernetPort();
            }
            if (opened) {
                trace_.User(usb ? "Connected to USB Port Successful"
                                : "Connected to Ethernet Port Successful");
                AddListeners();
            } else {
                trace_.User(usb ? "Waiting for the USB Port to Re-Open."
                                : "Waiting for the Ethernet Port to Re-Open.");
                trace_.User("The last downline load succeeded, but the connection may have been lost...");
                trace_.User("...you might have to reconnect the port to use the new firmware...");
                GoTo(kInitStateMachine);
            }
            break;
        }
        case kSendFinalPioReset:
            finalResetSent_ = true;
            host_.SendCommand("[PIORESET]\r\n");
            trace_.User("PIO Board Not Loaded, Sending [PIORESET]");
            if (link_ == kUsb || IsEthernet()) GoTo(kWaitUsbPortClose);
            break;
        case kRetryThisImage:
            trace_.User(
                FormatString("Arrived Here to retry the last image, remaining retries: %d", retriesLeft_));
            host_.SetStatus(FormatString("Retrying Image #%d.", imageCount_ + 1));
            host_.SendCommand("[RESET]\r\n");
            trace_.User("During Error Retry -- Sending [RESET]");
            RestartClock();
            ChangeState(kRetryResetWait);
            break;
        default:
            break;
    }
}

// ---- ticks ----

void UnifileDownloadEngine::OnTimer() {
    if (Settling()) return;
    const int t = ElapsedSeconds();
    switch (state_) {
        case kNormalPing:
        case kNormalPing2:
            EnterTick0or1();
            break;
        case kInterMissionCom:
            if (t < 16) {
                Waiting("Waiting for receiver to return from reset",
                        "Waiting for the receiver to respond after Reset, elapsed: %u seconds (of %u), "
                        "Sending PING, "
                        "Please Stand By...",
                        15);
                Ping();
            } else {
                trace_.User("Waiting for receiver to return from reset timeout. Trying autobaud...");
                GoTo(kNormalPing);
            }
            break;
        case kPingAfterChangeBaud:
            if (t < 4) {
                trace_.User("Pinging the receiver after a baudrate change");
                Ping();
            } else {
                trace_.User("Can't ping after change baudrate");
                Fatal();
            }
            break;
        case kIntermission:
            if (t < 31) {
                Waiting("Waiting for Reset, Sending PING, Please Stand By...",
                        "Waiting for Reset, elapsed: %u seconds (of %u), Sending PING, Please Stand By...",
                        30);
                Ping();
            } else {
                trace_.User("Exceeded retry count - continuing...");
                trace_.User("The downline load succeeded, but the connection may have been lost...");
                trace_.User("...you might have to reconnect the port to use the new firmware...");
                GoTo(kInitStateMachine);
            }
            break;
        case kStateNone:
            host_.SetTimer(0);
            break;
        case kWaitVersion:
            if (t < 21) {
                Waiting("Waiting up to 20 seconds for reply to G5 VERSION BOOTx",
                        "Waiting %u seconds (of %u) for reply to G5 VERSION BOOTx", 20);
            } else {
                trace_.User(
                    FormatString("Timeout expired after %u seconds waiting for reply to G5 VERSION BOOTx, "
                                 "use short buffer",
                                 unsigned(t)));
                longBuffer_ = false;
                reader_.SetBlockThreshold(256);
                ChangeState(kWaitPingBootloadA);
            }
            break;
        case kWaitPingBootloadA:
            if (t < 31) {
                Waiting("Waiting for reply to PING NAV, Sending Another",
                        "Waiting %u seconds (of %u) for reply to PING NAV, Sending Another", 30);
                SendBootLoadAPing();
            } else {
                trace_.User(FormatString("Timeout expired after %u seconds waiting for reply to PING NAV",
                                         unsigned(t)));
                if (link_ == kCom && workingBaud_ != kHandOverBaud) {
                    trace_.User(
                        FormatString("Switching baud rate from %d to %d", workingBaud_, kHandOverBaud));
                    SetBaudRate(kHandOverBaud);
                    RestartClock();
                } else {
                    trace_.User("Sending PING Boot");
                    RestartClock();
                    ChangeState(kWaitPingBootloadB);
                }
            }
            break;
        case kWaitPingBootloadB:
            if (t < 31) {
                Waiting("Waiting for reply to PING BOOT, Sending Another",
                        "Waiting %u seconds (of %u) waiting for reply to PING BOOT, Sending Another", 30,
                        true);
                SendZephPing();
            } else {
                trace_.User(FormatString("Timeout expired after %u seconds waiting for reply to PING BOOT",
                                         unsigned(t)));
                Fatal();
            }
            break;
        case kWaitPingBaud:
            if (t < 31) {
                Waiting("Waiting for reply to PING BAUD, Sending Another",
                        "Waiting %u seconds (of %u) for reply to PING BAUD, Sending Another", 30);
                SendZephPing();
            } else {
                trace_.User(FormatString("Timeout expired after %u seconds waiting for reply to PING BAUD",
                                         unsigned(t)));
                trace_.User("Can't PING at the new baud rate");
                Fatal();
            }
            break;
        case kWaitSetup:
            if (t < 31) {
                Waiting("Waiting for reply to Setup Packet",
                        "Waiting %u seconds (of %u) for reply to Setup Packet", 30);
            } else {
                trace_.User(
                    FormatString("Timeout expired after %u seconds waiting for reply to SETUP", unsigned(t)));
                Fatal();
            }
            break;
        case kWaitLoadData:
            if (t < 4) {
                if (t <= 1)
                    trace_.User(FormatString("Waiting %d seconds for reply to Load Data Packet", 3));
                else
                    host_.SetStatus(FormatString(
                        "Waiting %u seconds (of %u) for reply to Load Data Packet, retry %u of %u",
                        unsigned(t), 3u, unsigned(loadDataRetries_), unsigned(kMaxLoadDataRetries)));
            } else if (loadDataRetries_ < kMaxLoadDataRetries) {
                ++loadDataRetries_;
                RestartClock();
                for (int i = 0; i < window_.Size(); ++i) {
                    if (window_.IsFree(i)) continue;
                    const BootLoadWindowSlot& slot = window_.Slot(i);
                    trace_.LoadData(FormatString("Re-Sending idx %d address 0x%X len %d", i,
                                                 unsigned(slot.address), int(slot.frame.size())));
                    host_.SendBytes(slot.frame);
                }
            } else {
                trace_.User(FormatString(
                    "Timeout expired after %u seconds waiting for reply to DATA LOAD, retries exhausted",
                    unsigned(t)));
                Fatal();
            }
            break;
        case kWaitChkCrc:
            if (t < 4) {
                Waiting("Waiting for reply to Check CRC, Sending Another",
                        "Waiting %u seconds (of %u) for reply to Check CRC, Sending Another", 3);
                SendBlock(ZB_ChkCrcCmd, 0, 0, 0, nullptr, 0);
                trace_.User("After Timeout, Sent Check CRC request");
            } else {
                trace_.User(FormatString("Timeout expired after %u seconds waiting for reply to Check CRC",
                                         unsigned(t)));
                Fatal();
            }
            break;
        case kWaitErase:
            if (t <= 30) {
                Waiting("Waiting for erase flash to complete. Please Stand By.",
                        "Waiting %u seconds (of %u) for erase flash to complete. Please Stand By.", 30, true);
            } else {
                trace_.User(FormatString(
                    "Timeout expired after %u seconds waiting to erase the flash, retries exhausted",
                    unsigned(t)));
                Fatal();
            }
            break;
        case kWaitWrite:
            if (t < 31) {
                Waiting("Waiting for write flash to complete. Please Stand By.",
                        "Waiting %u seconds (of %u) for write flash to complete. Please Stand By.", 30, true);
            } else {
                trace_.User(FormatString(
                    "Timeout expired after %u seconds waiting to write the flash, retries exhausted",
                    unsigned(t)));
                Fatal();
            }
            break;
        case kWaitReset:
            if (t < 20) break;
            // The I/O board restarts by itself: a late tick still moves on rather than waiting forever.
            if (t <= 30 || target_ == kPio) {
                trace_.User(
                    FormatString("Timeout expired after %u seconds (of %u) waiting for GNSSS Board to reply "
                                 "to Reset, sending PIO Reset",
                                 unsigned(t), 20u));
                GoTo(kWaitPioReset);
            } else if (target_ != kPio) {
                trace_.User(FormatString(
                    "Timeout expired after %u seconds (of %u) waiting for reply to Reset", unsigned(t), 30u));
                Fatal();
            }
            break;
        case kWaitUsbPortClose:
            TickUsbOrEthernetClose(t);
            break;
        case kWaitUsbPortOpen:
            TickReopen(t);
            break;
        case kWaitPingUsbPort: {
            const bool usb = link_ == kUsb;
            if (t < 91) {
                if (usb)
                    Waiting("Waiting for the USB Port to reply to PING; sending another",
                            "Waiting %u seconds (of %u) for the USB Port to reply to PING; sending another",
                            90);
                else
                    Waiting(
                        "Waiting for the Ethernet Port to reply to PING; sending another",
                        "Waiting %u seconds (of %u) for the Ethernet Port to reply to PING; sending another",
                        90);
                Ping();
            } else {
                trace_.User(usb ? "Protocol Error Occurred before USB Close/Reopen; attempting retry\n"
                                : "Protocol Error Occurred before Ethernet Close/Reopen; attempting retry\n");
                Fatal();
            }
            break;
        }
        case kWaitPioReset:
            if (t < 21)
                Waiting("Waiting for reply to reset from the PIO board",
                        "Waiting for the PIO board to reply to reset, %u of %u seconds so far, Please Stand "
                        "By...",
                        20);
            else
                FinishImage();
            break;
        case kSendFinalPioReset:
            if (t < 21) {
                Waiting("Waiting for reply to reset from the PIO board",
                        "Waiting for the PIO board to reply to the final reset, %u of %u seconds so far, "
                        "Please Stand "
                        "By...",
                        20);
            } else {
                trace_.User(
                    FormatString("Timeout expired after waiting %d seconds for PIORESET to finish", 20));
                // The final reset belongs to no image: nothing is counted or marked finished again.
                retriesLeft_ = kImageRetries;
                GoToIntermission();
            }
            break;
        case kRetryResetWait:
            if (t < 21) {
                Waiting("During Retry, delaying for reset to complete on the GNSS board",
                        "During Retry, delaying %u seconds (of %u) for reset to complete on the GNSS board",
                        20);
            } else {
                host_.SendCommand("[PIORESET]\r\n");
                trace_.User("Completing Retry -- Sending [PIORESET]");
                if (link_ == kUsb || IsEthernet()) {
                    GoTo(kWaitUsbPortClose);
                } else {
                    GoTo(kRetryPioResetWait);
                }
            }
            break;
        case kRetryPioResetWait:
            if (t < 21) {
                Waiting("During Retry, waiting for reply to reset from the PIO board",
                        "During Retry, waiting %u seconds (of %u) for reply to reset from the PIO board", 20);
            } else {
                GoToIntermission();
            }
            break;
        default:
            break;
    }
}

void UnifileDownloadEngine::EnterTick0or1() {
    const int t = ElapsedSeconds();
    if (t >= 3) {
        // A rate outside the search's circle has no next one: the circle is that rate alone.
        autobaudRate_ = NextAutoBaud(autobaudRate_);
        if (autobaudRate_ == 0) autobaudRate_ = autobaudStart_;
        if (autobaudRate_ == autobaudStart_) {
            if (workingBaud_ != autobaudStart_) SetBaudRate(autobaudStart_);
            if (state_ == kNormalPing) {
                GoTo(kNormalPing2);
            } else {
                trace_.Error("AutoBaud failed, trying something else...");
                Fatal();
            }
            return;
        }
        if (workingBaud_ != autobaudRate_) {
            SetBaudRate(autobaudRate_);
            RestartClock();
        }
    }
    trace_.User(FormatString("Ping receiver at %d...", autobaudRate_));
    Ping();
}

void UnifileDownloadEngine::TickUsbOrEthernetClose(int t) {
    if (link_ == kUsb) {
        if (t < 26) {
            Waiting("Waiting for the USB Port to Close, Please Stand By...",
                    "Waiting for the USB Port to Close, %u of %u seconds so far, Please Stand By...", 25);
            return;
        }
        trace_.User("...Finished waiting. Now re-open the USB Port. Please Stand By...");
    } else {
        if (t <= 4) {
            trace_.User("Notifying the Ethernet Link of Pending Close, Please Stand By...");
            if (!host_.SendEthernetCommand("[ETHVCOM]ON,0.0.0.0,0\r\n"))
                trace_.Error("send ETHVCOM message returned FALSE\n");
            return;
        }
        if (t == 5) {
            RemoveListeners();
            trace_.User("Closing the Ethernet port. ...Please Stand By");
            if (!host_.CloseEthernetPort()) trace_.Error("Disconnect Ethernet Port returned failure status");
            return;
        }
        if (t < 26) {
            host_.SetStatus(FormatString(
                "Waiting for the Ethernet Port to Close, %u of %u seconds so far, Please Stand By...",
                unsigned(t), 25u));
            return;
        }
        trace_.User("...Finished waiting. Now re-open the Ethernet Port. Please Stand By...");
    }
    host_.SetStatus("");
    GoTo(kWaitUsbPortOpen);
}

void UnifileDownloadEngine::TickReopen(int t) {
    const bool usb = link_ == kUsb;
    if (t < 11) {
        if (usb)
            Waiting("Waiting for the USB Port to Re-Open, Please Stand By...",
                    "Waiting for the USB Port to Re-Open, %u of %u seconds so far, Please Stand By...", 10);
        else
            Waiting("Waiting for the Ethernet Port to Re-Open, Please Stand By...",
                    "...no reply from receiver waiting for the Ethernet Port to Re-Open, %u of %u seconds so "
                    "far, "
                    "Please Stand By...",
                    10);
        return;
    }
    trace_.User(usb ? "...send a PING to see if the USB re-open worked."
                    : "...send a PING to see if the Ethernet re-open worked.");
    Ping();
    // The ping wait runs on the clock that started with the re-open.
    ChangeState(kWaitPingUsbPort);
}

// ---- images ----

void UnifileDownloadEngine::Start() {
    host_.SetFirmwareLoadActive(true);
    AddListeners();
    imageCount_ = 0;
    retriesLeft_ = kImageRetries;
    protocolError_ = timeoutError_ = false;
    file_.reset(std::fopen(setup_.filePath.c_str(), "rb"));
    if (!file_) {
        LoadError("Can't open the file " + setup_.filePath);
        return;
    }
    state_ = -1;
    GoTo(kNormalPing);
}

void UnifileDownloadEngine::InitializeStateMachine() {
    int box = imageCount_;
    while (box < int(boxes_.size()) && (!boxes_[size_t(box)].checked || boxes_[size_t(box)].imageIndex < 0))
        ++box;
    if (box >= int(boxes_.size())) {
        if (sendFinalPioReset_) {
            sendFinalPioReset_ = false;
            GoTo(kSendFinalPioReset);
            return;
        }
        host_.SetFirmwareLoadActive(false);
        RemoveListeners();
        ChangeState(kStateNone);
        host_.SetTimer(0);
        Report();
        return;
    }
    imageCount_ = box;
    protocolError_ = timeoutError_ = false;
    const UnifileImage& image = table_.images[size_t(boxes_[size_t(box)].imageIndex)];
    if (fseeko(file_.get(), off_t(image.seekOffset), SEEK_SET) != 0) {
        LoadError("Can't seek in the file " + setup_.filePath);
        return;
    }
    const std::string title = UnifileImageTexts::From(image).Title();
    std::string& text = boxes_[size_t(box)].text;
    text += text.find(" - working... ") == std::string::npos ? " - working... " : " -retry. ";
    host_.SetBoxText(box, text);
    trace_.User("Starting Download for image " + title);
    host_.SetWindowTitle("Downline Loading image " + title);

    const std::string upper = Upper(title);
    if (upper.find("PIO") != std::string::npos) {
        target_ = kPio;
        sendFinalPioReset_ = false;
    } else if (upper.find("VERIDON") != std::string::npos || upper.find("KALDERON") != std::string::npos) {
        target_ = kZeph;
        sendFinalPioReset_ = true;
    } else {
        target_ = kRed5;
        sendFinalPioReset_ = false;
    }
    if (IsSerial()) {
        const int k = setup_.portKind;
        const bool variable = target_ == kPio ? (k == 2 || k == 4) : (k == 1 || k == 3 || k == 5 || k == 6);
        link_ = variable ? kCom : kComFixedBaud;
    }
    minAddress_ = image.minAddress;
    maxAddress_ = image.maxAddress;
    pingSwType_ = minAddress_ == kBootBlockOne ? kPingBootBlockTwo : kPingBootBlockOne;

    imageBytes_ = 0;
    loadDataRetries_ = 0;
    longBuffer_ = true;
    window_.Reset(std::clamp(settings_.packetsPerWindow, 1, 7), 0);
    state_ = kStateNone;
    if (target_ == kRed5) {
        GoTo(kWaitVersion);
    } else if (link_ == kComFixedBaud && workingBaud_ != requestedBaud_) {
        trace_.User(FormatString("Set receiver baud rate to %d", requestedBaud_));
        SendText(FormatString("[PORT],%d\r\n", requestedBaud_));
        AfterPortSettles([this] {
            SetBaudRate(requestedBaud_);
            GoTo(kPingAfterChangeBaud);
        });
    } else {
        GoTo(kWaitPingBootloadA);
    }
}

void UnifileDownloadEngine::FinishImage() {
    host_.SetStatus(FormatString("Finished loading %d bytes.", imageBytes_));
    trace_.User(FormatString("Finished loading %d bytes.", imageBytes_));
    totalBytes_ += imageBytes_;
    boxes_[size_t(imageCount_)].text += "  finished  ";
    host_.SetBoxText(imageCount_, boxes_[size_t(imageCount_)].text);
    ++imageCount_;
    retriesLeft_ = kImageRetries;
    GoToIntermission();
}

void UnifileDownloadEngine::GoToIntermission() {
    RestartClock();
    GoTo(IsSerial() ? kInterMissionCom : kIntermission);
}

void UnifileDownloadEngine::Report() {
    const int64_t elapsedMs = clock_.NowMs() - parseStartMs_;
    const int64_t seconds = elapsedMs / 1000;
    trace_.User(FormatString("Total Bytes Downloaded: %d", totalBytes_));
    trace_.User(FormatString("Total Time Elapsed: %02d:%02d:%02d", int(seconds / 3600),
                             int(seconds / 60 % 60), int(seconds % 60)));
    // Under a second counts as one, so the rate is always defined.
    const double rateSeconds = std::max<double>(double(elapsedMs) / 1000.0, 1.0);
    trace_.User(FormatString("Performance: %.2f Bytes Per Second", double(totalBytes_) / rateSeconds));
    trace_.User("Finished All Downloads -- You may now push the Close button");
    host_.SetStatus("");
    host_.SetWindowTitle("Finished with All Downline Loads");
    file_.reset();
}

void UnifileDownloadEngine::Fatal() {
    timeoutError_ = true;
    trace_.Error("One or More Timeout Errors Detected");
    HandleLoadFailure();
}

void UnifileDownloadEngine::HandleLoadFailure() {
    const int k = setup_.portKind;
    if (retriesLeft_ > 0 && (k == 1 || k == 2 || k == 7 || k == 9 || k == 10)) {
        --retriesLeft_;
        RestartClock();
        GoTo(kRetryThisImage);
        return;
    }
    LoadError(kNoRecovery);
}

void UnifileDownloadEngine::LoadError(const std::string& text) {
    trace_.User("Error : " + text);
    RestartClock();
    host_.SetFirmwareLoadActive(false);
    RemoveListeners();
    ChangeState(kStateNone);
    settleUntilMs_ = -1;
    settled_ = nullptr;
    host_.SetTimer(0);
    trace_.User("Did Not Finish All Downloads -- You may now push the Close button");
    host_.SetWindowTitle("Did not Finish All Downline Loads");
}

void UnifileDownloadEngine::Close() {
    host_.SetFirmwareLoadActive(false);
    RemoveListeners();
    host_.SetTimer(0);
    state_ = kStateNone;
    settleUntilMs_ = -1;
    settled_ = nullptr;
    file_.reset();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

// ---- senders ----

void UnifileDownloadEngine::SetBaudRate(int baud) {
    const std::string config =
        FormatString("%s,%d,%c,ZEPH,0,0", setup_.portName.c_str(), baud,
                     char(std::toupper(static_cast<unsigned char>(setup_.parityLetter))));
    trace_.User("Set Baud Rate : " + config);
    host_.ReconfigurePort(config, baud);
    workingBaud_ = baud;
}

void UnifileDownloadEngine::SendText(const std::string& text) {
    if (!host_.SendBytes(std::vector<uint8_t>(text.begin(), text.end())))
        trace_.Error("Could not write to the receiver port");
}

void UnifileDownloadEngine::Ping() { SendText(target_ == kPio ? "[PIOPING]\r\n" : "[PING]\r\n"); }

void UnifileDownloadEngine::SendBootLoadAPing() {
    SendText(pingSwType_ == kPingBootBlockOne ? "[BOOTLOADA]PING,BOOT1\r\n" : "[BOOTLOADA]PING,BOOT2\r\n");
}

void UnifileDownloadEngine::SendZephPing() {
    SendBlock(ZB_PingCmd, 0, 0, pingSwType_, nullptr, 0);
    trace_.User(state_ == kWaitPingBootloadA   ? "Sent PING"
                : state_ == kWaitPingBootloadB ? "Sent PING BOOT"
                : state_ == kWaitPingBaud      ? "Sent PING BAUD"
                                               : "Sent PING (possibly invalid)");
}

void UnifileDownloadEngine::SendBlock(uint8_t function, uint8_t pass, uint16_t count, uint32_t address,
                                      const uint8_t* data, int slot) {
    BootLoadBlock block;
    block.function = function;
    block.pass = pass;
    block.count = count;
    block.address = address;
    block.data = data;
    block.dataSize = data != nullptr ? count : 0;
    std::vector<uint8_t> body;
    std::string error;
    if (!block.BuildBody(false, &body, &error)) {
        trace_.Error(error);
        return;
    }
    std::vector<uint8_t> frame =
        BuildUploadFrame(target_ == kPio ? kBootLoadPioKeyword : kBootLoadKeyword, body);
    if (!host_.SendBytes(frame)) trace_.Error("Could not write to the receiver port");
    const std::string line =
        FormatString("-->> %s address %X func %u pass %u count %u index %u",
                     target_ == kPio ? kBootLoadPioKeyword : kBootLoadKeyword, unsigned(address),
                     unsigned(function), unsigned(pass), unsigned(count), unsigned(slot));
    if (function == ZB_LoadCmd)
        trace_.LoadData(line);
    else
        trace_.StateMachine(line);
    window_.Keep(slot, address, pass, std::move(frame));
}

void UnifileDownloadEngine::SendZephDownload() {
    bool sent = false;
    for (int i = 0; i < window_.Size(); ++i) {
        if (!window_.IsFree(i)) continue;
        SRecordDataBlock block;
        const int result = reader_.ReadSRecordDataBlock(file_.get(), block);
        if (result == SRecordReader::RS_ERR) {
            // A file that cannot be read stays unreadable: no check of a broken image, no retry.
            std::string reason = reader_.GetError();
            while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
            LoadError(reason);
            return;
        }
        if (result == SRecordReader::RS_EOF) {
            trace_.LoadData("SendZephDownload result == RS_EOF");
            GoTo(kWaitChkCrc);
            return;
        }
        SendBlock(ZB_LoadCmd, window_.NextPass(), uint16_t(block.count), block.startAddress, block.data, i);
        imageBytes_ += int(block.count);
        sent = true;
    }
    if (!sent) return;
    loadDataRetries_ = 0;
    if (maxAddress_ != minAddress_)
        host_.SetProgress(int(int64_t(imageBytes_) * 100 / int64_t(maxAddress_ - minAddress_)));
    host_.SetStatus(
        FormatString("Downloading data %d of %d bytes...", imageBytes_, int(maxAddress_ - minAddress_ + 1)));
}

void UnifileDownloadEngine::AddListeners() {
    host_.SubscribeKeywords(
        {"[BOOTLOADA]", "[VERSION]", "[PING]", "[PIOPING]", "[BOOTLOADPIOB]", "[BOOTLOADB]"});
}

void UnifileDownloadEngine::RemoveListeners() { host_.UnsubscribeKeywords(); }

// ---- replies ----

void UnifileDownloadEngine::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    // While the port changes speed, nothing heard belongs to the next step.
    if (size < name.size() || settleUntilMs_ >= 0) return;
    const uint8_t* body = data + name.size();
    const size_t bodySize = size - name.size();
    std::string text(reinterpret_cast<const char*>(body), bodySize);
    if (name == kBootLoadKeyword || name == kBootLoadPioKeyword) {
        BootLoadReply reply;
        if (reply.Decode(body, bodySize)) OnBootLoadReply(reply);
    } else if (name == "[BOOTLOADA]") {
        OnBootLoadA(text);
    } else if (name == "[VERSION]") {
        OnVersion(text);
    } else if (name == "[PING]" || name == "[PIOPING]") {
        OnPing();
    } else {
        trace_.EntryExit("ProcRxMessage " + name);
    }
}

void UnifileDownloadEngine::OnBootLoadA(const std::string& text) {
    if (state_ != kWaitPingBootloadA) {
        trace_.Error(FormatString("Received BOOTLOADA in undefined state %d", state_));
        return;
    }
    const std::vector<std::string> words = SplitReplyWords(text);
    if (words.size() < 2) {
        trace_.Error("Received BOOTLOADA with no arguments...skipping this message");
        return;
    }
    if (words[0] != "PING") {
        trace_.Error("Received BOOTLOADA PING NAV_PROG missing PING...skipping this message");
        return;
    }
    if (words[1] != "NAV_PROG") {
        trace_.Error("Received BOOTLOADA PING NAV_PROG missing NAV_PROG...skipping this message");
        return;
    }
    trace_.User("Received BOOTLOADA PING NAV_PROG");
    if (link_ == kCom) {
        trace_.User("Using a variable speed COM Port");
        if (workingBaud_ != kHandOverBaud) {
            trace_.User("Changing Baud Rate to match the Boot Loader");
            SetBaudRate(kHandOverBaud);
        }
    }
    GoTo(kWaitPingBootloadB);
}

void UnifileDownloadEngine::OnVersion(const std::string& text) {
    if (state_ != kWaitVersion) return;
    longBuffer_ = BootVersionTakesLongBlocks(text, 2000);
    GoTo(kWaitPingBootloadA);
}

void UnifileDownloadEngine::OnPing() {
    switch (state_) {
        case kStateNone:
            return;
        case kIntermission:
            trace_.User("Received PING response - finished waiting for Reset.");
            GoTo(kInitStateMachine);
            return;
        case kNormalPing:
        case kNormalPing2:
        case kInterMissionCom:
            trace_.User("Received PING response.");
            resetBaud_ = workingBaud_;
            GoTo(kInitStateMachine);
            return;
        case kPingAfterChangeBaud:
            trace_.User("Received PING response.");
            GoTo(kWaitPingBootloadA);
            return;
        default:
            break;
    }
    if (state_ == kWaitPingUsbPort && (link_ == kUsb || IsEthernet())) {
        trace_.User(link_ == kUsb ? "...Received return PING; the USB Port is Open."
                                  : "...Received return PING; the Ethernet TCP Port is Open.");
        if (finalResetSent_) {
            // The final reset belongs to no image: nothing more to count.
        } else if (protocolError_ || timeoutError_) {
            trace_.User("Protocol Error Occurred; attempting retry\n");
        } else {
            totalBytes_ += imageBytes_;
            trace_.User(FormatString("Finished loading %d bytes.", imageBytes_));
            host_.SetStatus(FormatString("Finished loading %d bytes.", imageBytes_));
            boxes_[size_t(imageCount_)].text += "  finished  ";
            host_.SetBoxText(imageCount_, boxes_[size_t(imageCount_)].text);
            ++imageCount_;
            retriesLeft_ = kImageRetries;
        }
        RestartClock();
        GoTo(kIntermission);
        return;
    }
    if (target_ == kPio) {
        trace_.StateMachine("DecodePING m_nTarget == PIO");
        GoTo(kWaitSetup);
    }
}

void UnifileDownloadEngine::OnRefused(const BootLoadReply& reply) {
    trace_.ReportBootLoaderError(reply.address);
    protocolError_ = true;
    trace_.Error("One or More Protocol Errors Detected");
    HandleLoadFailure();
}

void UnifileDownloadEngine::OnBootLoadReply(const BootLoadReply& reply) {
    if (reply.function < 1 || reply.function > 19) {
        trace_.Error(
            FormatString("Unknown or invalid return function code %u :(\n", unsigned(reply.function)));
        return;
    }
    if (state_ == kWaitLoadData)
        window_.AcknowledgeLoad(reply.address, reply.count, reply.data);
    else
        window_.FreeAll();

    const auto expect = [&](uint8_t function) {
        if (reply.function != function) {
            trace_.Error(
                FormatString("Decode BOOTLOADB expecting reply %d, got %d :", function, reply.function));
            return false;
        }
        if (reply.Ok()) return true;
        if (state_ >= kWaitPingBootloadB && state_ <= kWaitWrite) OnRefused(reply);
        return false;
    };
    switch (state_) {
        case kWaitPingBootloadB:
            if (!expect(ZB_PingRep) || reply.address != pingSwType_) return;
            trace_.User("Received Ping Boot Reply.");
            if (link_ == kCom) {
                trace_.User("Using a variable speed COM Port");
                GoTo(workingBaud_ != 0 && workingBaud_ != requestedBaud_ ? kWaitBaud : kWaitSetup);
            } else {
                if (link_ == kComFixedBaud) trace_.User("Using a fixed speed COM Port");
                GoTo(kWaitSetup);
            }
            return;
        case kWaitBaud:
            if (!expect(ZB_BaudRep)) return;
            if (link_ != kCom) {
                GoTo(kWaitSetup);
                return;
            }
            trace_.User(FormatString("Pass == 1 Set PC Baud Rate to %d", requestedBaud_));
            SetBaudRate(requestedBaud_);
            AfterPortSettles([this] { GoTo(kWaitPingBaud); });
            return;
        case kWaitPingBaud:
            if (!expect(ZB_PingRep) || reply.address != pingSwType_) return;
            GoTo(kWaitSetup);
            return;
        case kWaitSetup:
            if (!expect(ZB_SetupRep)) return;
            reader_.Reset();
            host_.SetStatus("Downloading data...");
            trace_.User("Received Setup Reply. Now Loading...");
            GoTo(kWaitLoadData);
            return;
        case kWaitLoadData:
            if (!expect(ZB_LoadRep)) return;
            // Fill the freed slots and start the wait anew.
            RunStateMachine();
            FireUpTimer();
            return;
        case kWaitChkCrc:
            if (!expect(ZB_ChkCrcRep)) return;
            trace_.User("Received CRC OK Reply");
            GoTo(kWaitErase);
            return;
        case kWaitErase:
            if (reply.function == ZB_Working) {
                trace_.User("Received working msg (wait erase)");
                return;
            }
            if (!expect(ZB_EraseRep)) return;
            GoTo(kWaitWrite);
            return;
        case kWaitWrite:
            if (reply.function == ZB_Working) {
                trace_.User("Received working msg (wait write)");
                RestartClock();
                return;
            }
            if (!expect(ZB_WriteFRep)) return;
            GoTo(target_ == kPio && (link_ == kUsb || IsEthernet()) ? kWaitUsbPortClose : kWaitReset);
            return;
        case kWaitReset:
            if (reply.function != ZB_ResetRep) {
                trace_.Error(FormatString("Decode BOOTLOADB expecting Program Reset Reply %d, got %d :", 18,
                                          reply.function));
                return;
            }
            FinishImage();
            return;
        default:
            return;
    }
}
