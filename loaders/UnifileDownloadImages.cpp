// The multi-image download's loop over the images: the next checked image and its board, the
// finished image's count and box, the retry of a failed image, the I/O board's final reset, and
// the final report.

#include <algorithm>

#include "loaders/UnifileDownloadEngine.h"
#include "loaders/tables/UnifileImageTexts.h"
#include "message/TextHelpers.h"

namespace {

constexpr const char* kNoRecovery =
    "There is no recovery from this error; you must start again; Please verify the receiver is operating "
    "properly...";

}  // namespace

void UnifileDownloadEngine::EnterInitStateMachine() {
    trace_.StateMachine("RunStateMachine ZephInitStateMachine calling InitializeStateMachine");
    InitializeStateMachine();
}

void UnifileDownloadEngine::InitializeStateMachine() {
    int box = imageCount_;
    while (box < int(boxes_.size()) && (!boxes_[size_t(box)].checked || boxes_[size_t(box)].imageIndex < 0))
        ++box;
    if (box >= int(boxes_.size())) {
        if (sendFinalPioReset_) {
            trace_.StateMachine(
                "InitializeStateMachine preparing to send PIO Reset - going to ZephSendFinalPioReset");
            sendFinalPioReset_ = false;
            GoTo(kSendFinalPioReset, kEventShort);
            return;
        }
        host_.SetFirmwareLoadActive(false);
        RemoveListeners();
        trace_.StateMachine("InitializeStateMachine not sending PIO Reset - going to ZephStateNone");
        ChangeState(kStateNone);
        host_.SetTimer(0);
        Report();
        return;
    }
    SetImageCount(box);
    protocolError_ = timeoutError_ = false;
    const UnifileImage& image = table_.images[size_t(boxes_[size_t(box)].imageIndex)];
    if (fseeko(file_.get(), off_t(image.seekOffset), SEEK_SET) != 0) {
        LoadError("Can't seek in the file " + setup_.filePath);
        return;
    }
    trace_.StateMachine(
        FormatString("InitializeStateMachine found seek offset 0x%X", unsigned(image.seekOffset)));
    trace_.StateMachine(FormatString("InitializeStateMachine %d images found in the file", table_.count));
    const std::string title = UnifileImageTexts::From(image).Title();
    std::string& text = boxes_[size_t(box)].text;
    text += text.find(" - working... ") == std::string::npos ? " - working... " : " -retry. ";
    host_.SetBoxText(box, text);
    trace_.User("Starting Download for image " + title);
    host_.SetWindowTitle("Downline Loading image " + title);
    sendFinalPioReset_ = link_.ChooseTarget(title);
    link_.ChooseLink();
    transfer_.StartImage(file_.get(), image.minAddress, image.maxAddress,
                         std::clamp(settings_.packetsPerWindow, 1, kMaxPacketsPerWindow));
    state_ = kStateNone;
    ChooseNextStep();
}

void UnifileDownloadEngine::ChooseNextStep() {
    if (link_.Target() == UnifileBoardLink::kRed5) {
        trace_.StateMachine("InitializeStateMachine m_nTarget is RED5, going to ZephWaitVersion");
        GoTo(kWaitVersion, kEventShort);
    } else if (link_.LinkKind() == UnifileBoardLink::kComFixedBaud && link_.WorkingBaud() != link_.RequestedBaud()) {
        trace_.StateMachine(
            "InitializeStateMachine m_nTarget is not RED5, changing baud rate, going to "
            "ZephNormalPingAfterChangeBaud");
        trace_.User(FormatString("Set receiver baud rate to %d", link_.RequestedBaud()));
        trace_.StateMachine("SendPortCommand(), sending [PORT]");
        link_.SendText(FormatString("[PORT],%d\r\n", link_.RequestedBaud()));
        AfterPortSettles([this] {
            link_.SetBaudRate(link_.RequestedBaud());
            GoTo(kPingAfterChangeBaud, kEventShort);
        });
    } else {
        trace_.StateMachine(
            "InitializeStateMachine m_nTarget is not RED5, not changing baud rate, going to "
            "ZephWaitPingBootloadA");
        GoTo(kWaitPingBootloadA, kEventShort);
    }
}

void UnifileDownloadEngine::FinishImage() {
    CountFinishedImage();
    GoToIntermission();
}

void UnifileDownloadEngine::CountFinishedImage() {
    const int imageBytes = int(transfer_.BytesSent());
    host_.SetStatus(FormatString("Finished loading %d bytes.", imageBytes));
    trace_.User(FormatString("Finished loading %d bytes.", imageBytes));
    totalBytes_ += imageBytes;
    boxes_[size_t(imageCount_)].text += "  finished  ";
    host_.SetBoxText(imageCount_, boxes_[size_t(imageCount_)].text);
    SetImageCount(imageCount_ + 1);
    retriesLeft_ = kImageRetries;
}

void UnifileDownloadEngine::LinkBack() {
    if (finalResetSent_) {
        // The final reset belongs to no image: nothing more to count.
    } else if (protocolError_ || timeoutError_) {
        trace_.User("Protocol Error Occurred; attempting retry\n");
    } else {
        CountFinishedImage();
    }
    stateClock_.Restart();
    GoTo(kIntermission);
}

void UnifileDownloadEngine::SetImageCount(int count) {
    imageCount_ = count;
    trace_.StateMachine(FormatString("Setting Image Count to %d", count));
}

void UnifileDownloadEngine::GoToIntermission() {
    stateClock_.Restart();
    if (link_.IsSerial()) {
        trace_.StateMachine("COM Port - going to ZephInterMissionCOM");
        GoTo(kInterMissionCom);
    } else {
        trace_.StateMachine("Not a COM Port - going to ZephIntermission");
        GoTo(kIntermission);
    }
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

// ---- failures and retries ----

void UnifileDownloadEngine::Fatal() {
    timeoutError_ = true;
    trace_.Error("One or More Timeout Errors Detected");
    HandleLoadFailure();
}

void UnifileDownloadEngine::Refused() {
    protocolError_ = true;
    trace_.Error("One or More Protocol Errors Detected");
    HandleLoadFailure();
}

void UnifileDownloadEngine::HandleLoadFailure() {
    const int k = setup_.portKind;
    if (retriesLeft_ > 0 && (k == 1 || k == 2 || k == 7 || k == 9 || k == 10)) {
        --retriesLeft_;
        stateClock_.Restart();
        GoTo(kRetryThisImage);
        return;
    }
    LoadError(kNoRecovery);
}

void UnifileDownloadEngine::EnterRetryThisImage() {
    trace_.StateMachine(
        "Run State Machine - ZephRetryThisImage : sending [RESET]- going to ZephRetryResetWait");
    trace_.User(FormatString("Arrived Here to retry the last image, remaining retries: %d", retriesLeft_));
    host_.SetStatus(FormatString("Retrying Image #%d.", imageCount_ + 1));
    host_.SendCommand("[RESET]\r\n");
    trace_.User("During Error Retry -- Sending [RESET]");
    stateClock_.Restart();
    ChangeState(kRetryResetWait);
}

void UnifileDownloadEngine::ResetIoBoardOnRetry() {
    host_.SendCommand("[PIORESET]\r\n");
    trace_.User("Completing Retry -- Sending [PIORESET]");
    if (link_.IsUsb()) {
        trace_.StateMachine(
            "Run State Machine - ZephRetryResetWait: m_nlpPortType == PPT_USB goto ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    } else if (link_.IsEthernet()) {
        trace_.StateMachine(
            "Run State Machine - ZephRetryResetWait: m_nlpPortType == Ethernet goto ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    } else {
        trace_.StateMachine("Going to ZephRetryPIOResetWait");
        stateClock_.Restart();
        GoTo(kRetryPioResetWait);
    }
}

void UnifileDownloadEngine::EnterFinalPioReset() {
    finalResetSent_ = true;
    trace_.StateMachine("Run State Machine - ZephSendFinalPioReset: sending final [PIORESET] command");
    host_.SendCommand("[PIORESET]\r\n");
    trace_.User("PIO Board Not Loaded, Sending [PIORESET]");
    if (link_.IsUsb()) {
        trace_.StateMachine(
            "Run State Machine - ZephSendFinalPioReset: m_nlpPortType == PPT_USB goto "
            "ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    } else if (link_.IsEthernet()) {
        trace_.StateMachine(
            "Run State Machine - ZephSendFinalPioReset: m_nlpPortType == Ethernet goto "
            "ZephWaitUSBPortClose");
        GoTo(kWaitLinkClosed, kWriteReply);
    }
}

void UnifileDownloadEngine::AfterFinalReset() {
    // The final reset belongs to no image: nothing is counted or marked finished again.
    retriesLeft_ = kImageRetries;
    GoToIntermission();
}

void UnifileDownloadEngine::StateNoneTick(int) { host_.SetTimer(0); }
