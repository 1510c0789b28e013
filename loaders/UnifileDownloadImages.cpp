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
    ChooseTarget(title);
    minAddress_ = image.minAddress;
    maxAddress_ = image.maxAddress;
    pingSwType_ = minAddress_ == kBootBlockOne ? kPingBootBlockTwo : kPingBootBlockOne;

    loadDataRetries_ = 0;
    longBuffer_ = true;
    protocol_.StartImage(target_ == kPio, std::clamp(settings_.packetsPerWindow, 1, kMaxPacketsPerWindow), 0);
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

// The board from the image's title, and whether a serial port may change its speed for it.
void UnifileDownloadEngine::ChooseTarget(const std::string& title) {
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
    ++imageCount_;
    retriesLeft_ = kImageRetries;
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
