#include "config/QuickStartRun.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "config/QuickStartStatus.h"
#include "config/ZephCommandLine.h"
#include "config/ZephReplyLine.h"
#include "message/MessageRegistry.h"
#include "message/TextHelpers.h"

namespace {
constexpr const char* kQuickStartCommand = "QJVQUICKSTART";
constexpr size_t kMinStatusFields = 6;
}  // namespace

void QuickStartRun::Start(const QuickStartPosition& position, const std::string& datum) {
    host_.SubscribeReplies();
    host_.SendCommand(QuickStartCommand(position, datum));
}

void QuickStartRun::Show(const std::string& text) {
    status_ = text;
    host_.ShowStatus(text);
}

void QuickStartRun::OnPacket(const std::string& name, const std::string& text) {
    if (finished_ || ending_) return;
    if (ReplyBeginsWith(text, "[OK]QJVQUICKSTART")) {
        host_.StartTimer(kPollMs);
        idle_ = 0;
        return;
    }
    if (ReplyBeginsWith(text, "[??]QJVQUICKSTART")) {
        Show("Quick start failed!");
        host_.StopTimer();
        return;
    }
    if (MessageRegistry::IdOf(name) != MessageId::kQuickStartStatus) return;
    const std::vector<std::string> fields = QuickStartStatusFields(text);
    if (fields.size() < kMinStatusFields) return;
    // A number that does not fit an int leaves the reply ignored, like a short one.
    const std::optional<int32_t> code = StringToIntInRange(fields[0]);
    const std::optional<int32_t> limit = StringToIntInRange(fields[1]);
    const std::optional<int32_t> count = StringToIntInRange(fields[2]);
    if (!code || !limit || !count) return;

    const QuickStartCode meaning = DescribeQuickStartCode(*code, fields[0]);
    idle_ = meaning.resetsIdle ? 0 : idle_ + 1;
    if (meaning.progress >= 0) host_.ShowProgress(meaning.progress);
    if (meaning.stopsPolling) host_.StopTimer();
    host_.EnableClose(meaning.enablesClose);
    std::string shown = meaning.text;
    if (idle_ > kMaxIdlePolls) {
        shown = "Quick start timed out";
        Finish();
    } else if (!meaning.stopsPolling) {
        if (*limit > 0 && *count >= 0) {
            if (*limit < *count) {
                shown = "Cycle count exceeded its limit, QuickStart was aborted";
                Finish();
            } else {
                host_.ShowProgress(int(*count * 100LL / *limit));
            }
        }
    }
    Show(shown);
}

void QuickStartRun::OnTimer() {
    if (ending_) {
        if (clock_.NowMs() < endAtMs_) return;
        host_.StopTimer();
        host_.EndDialog();
        return;
    }
    if (!finished_) {
        host_.SendCommand(ZephCommandLine(kQuickStartCommand));
        return;
    }
    host_.UnsubscribeReplies();
    finished_ = false;
    ending_ = true;
    endAtMs_ = clock_.NowMs() + kEndDelayMs;
    host_.StartTimer(kEndDelayMs);
}

void QuickStartRun::Finish() {
    finished_ = true;
    host_.ShowProgress(100);
    host_.StartTimer(kPollMs);
}

void QuickStartRun::Cancel() {
    host_.SendCommand(ZephCommandLine(kQuickStartCommand, "CANCEL"));
    Finish();
}

void QuickStartRun::Reset() {
    host_.SendCommand(ZephCommandLine(kQuickStartCommand, "RESET"));
    Finish();
}
