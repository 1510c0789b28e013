// The multi-image download's loop over the images: the next checked image and its board, the
// finished image's count and box, the retry of a failed image, and the final report.

#include <algorithm>
#include <cctype>

#include "loaders/UnifileDownloadEngine.h"
#include "loaders/tables/UnifileImageTexts.h"
#include "message/TextHelpers.h"

namespace {

constexpr const char* kNoRecovery =
    "There is no recovery from this error; you must start again; Please verify the receiver is operating "
    "properly...";

std::string Upper(std::string text) {
    for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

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
    ChooseTarget(title);
    ChooseLink();
    minAddress_ = image.minAddress;
    maxAddress_ = image.maxAddress;
    if (GetSoftwareType(minAddress_) == int(kPingBootBlockOne)) {
        pingSwType_ = kPingBootBlockTwo;
        trace_.StateMachine(FormatString(
            "InitializeStateMachine m_nMinAddr (0x%X) == ST_Bootblock1, m_ePingSwType = ST_Bootblock2",
            unsigned(minAddress_)));
    } else {
        pingSwType_ = kPingBootBlockOne;
        trace_.StateMachine(FormatString(
            "InitializeStateMachine m_nMinAddr (0x%X) != ST_Bootblock1, m_ePingSwType = ST_Bootblock1",
            unsigned(minAddress_)));
    }
    if (IsSerial())
        trace_.StateMachine(
            FormatString("InitializeStateMachine Current working Baud Rate %d", workingBaud_));

    loadDataRetries_ = 0;
    longBuffer_ = true;
    protocol_.StartImage(target_ == kPio, std::clamp(settings_.packetsPerWindow, 1, kMaxPacketsPerWindow), 0);
    states_.Move(kStateNone);
    ChooseNextStep();
}

void UnifileDownloadEngine::ChooseNextStep() {
    if (target_ == kRed5) {
        trace_.StateMachine("InitializeStateMachine m_nTarget is RED5, going to ZephWaitVersion");
        GoTo(kWaitVersion, kEventShort);
    } else if (link_ == kComFixedBaud && workingBaud_ != requestedBaud_) {
        trace_.StateMachine(
            "InitializeStateMachine m_nTarget is not RED5, changing baud rate, going to "
            "ZephNormalPingAfterChangeBaud");
        trace_.User(FormatString("Set receiver baud rate to %d", requestedBaud_));
        trace_.StateMachine("SendPortCommand(), sending [PORT]");
        SendText(FormatString("[PORT],%d\r\n", requestedBaud_));
        AfterPortSettles([this] {
            SetBaudRate(requestedBaud_);
            GoTo(kPingAfterChangeBaud, kEventShort);
        });
    } else {
        trace_.StateMachine(
            "InitializeStateMachine m_nTarget is not RED5, not changing baud rate, going to "
            "ZephWaitPingBootloadA");
        GoTo(kWaitPingBootloadA, kEventShort);
    }
}

// The board from the image's title.
void UnifileDownloadEngine::ChooseTarget(const std::string& title) {
    const std::string upper = Upper(title);
    if (upper.find("PIO") != std::string::npos) {
        target_ = kPio;
        sendFinalPioReset_ = false;
        trace_.StateMachine(
            FormatString("InitializeStateMachine assigning m_nTarget to PIO from %s", title.c_str()));
    } else if (upper.find("VERIDON") != std::string::npos || upper.find("KALDERON") != std::string::npos) {
        target_ = kZeph;
        sendFinalPioReset_ = true;
        trace_.StateMachine(
            FormatString("InitializeStateMachine setting m_nTarget to ZEPH, from %s", title.c_str()));
    } else {
        target_ = kRed5;
        sendFinalPioReset_ = false;
        trace_.StateMachine(
            FormatString("InitializeStateMachine setting m_nTarget to RED5, from %s", title.c_str()));
    }
}

// Whether a serial port may change its speed for the image: only one wired to the image's board.
void UnifileDownloadEngine::ChooseLink() {
    if (!IsSerial()) return;
    const int k = setup_.portKind;
    const bool variable = target_ == kPio ? (k == 2 || k == 4) : (k == 1 || k == 3 || k == 5 || k == 6);
    link_ = variable ? kCom : kComFixedBaud;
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

void UnifileDownloadEngine::FinishImage() {
    CountFinishedImage();
    GoToIntermission();
}

void UnifileDownloadEngine::CountFinishedImage() {
    const int imageBytes = int(protocol_.BytesSent());
    host_.SetStatus(FormatString("Finished loading %d bytes.", imageBytes));
    trace_.User(FormatString("Finished loading %d bytes.", imageBytes));
    totalBytes_ += imageBytes;
    boxes_[size_t(imageCount_)].text += "  finished  ";
    host_.SetBoxText(imageCount_, boxes_[size_t(imageCount_)].text);
    SetImageCount(imageCount_ + 1);
    retriesLeft_ = kImageRetries;
}

void UnifileDownloadEngine::SetImageCount(int count) {
    imageCount_ = count;
    trace_.StateMachine(FormatString("Setting Image Count to %d", count));
}

void UnifileDownloadEngine::GoToIntermission() {
    states_.Clock().Restart();
    if (IsSerial()) {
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

void UnifileDownloadEngine::Fatal() {
    timeoutError_ = true;
    trace_.Error("One or More Timeout Errors Detected");
    HandleLoadFailure();
}

void UnifileDownloadEngine::HandleLoadFailure() {
    const int k = setup_.portKind;
    if (retriesLeft_ > 0 && (k == 1 || k == 2 || k == 7 || k == 9 || k == 10)) {
        --retriesLeft_;
        states_.Clock().Restart();
        GoTo(kRetryThisImage);
        return;
    }
    LoadError(kNoRecovery);
}
