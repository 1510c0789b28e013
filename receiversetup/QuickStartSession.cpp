/*
 * Runs one quick start as a small state machine driven by receiver packets and timer ticks. Start
 * sends the command, and an OK acknowledgement starts the one-second timer, whose ticks send
 * status queries. Each status reply updates state_ and may call Finish. Finish marks the run
 * finished and restarts the timer. The next tick stops taking replies and arms the end delay, and
 * the first tick after that delay clears running. Every change of state_ reaches observers through
 * Changed.
 */
#include "receiversetup/QuickStartSession.h"

#include <iterator>
#include <optional>
#include <vector>

#include "receiversetup/QuickStartStatus.h"
#include "receiversetup/ZephCommandLine.h"
#include "receiversetup/ZephReplyLine.h"
#include "message/MessageRegistry.h"
#include "message/TextHelpers.h"

namespace {
constexpr const char* kQuickStartCommand = "QJVQUICKSTART";
constexpr size_t kMinStatusFields = 6;
constexpr std::string_view kQuickStartReplies[] = {"[QJVQUICKSTART]", "[OK]", "[??]"};
}  // namespace

QuickStartSession::QuickStartSession(const ReceiverWindowServices& services, RepeatingTimer& timer,
                                     const Clock& clock)
    : timer_(timer),
      clock_(clock),
      link_(services, {std::begin(kQuickStartReplies), std::end(kQuickStartReplies)},
            [this](const std::string& name, const std::string& bytes) {
                // takeReplies_ shuts out the link's packets from the end of a run until the next
                // Start, so late replies cannot touch the ended state.
                if (takeReplies_) OnPacket(name, bytes);
            }) {}

QuickStartSession::~QuickStartSession() { timer_.Stop(); }

void QuickStartSession::Start(const QuickStartPosition& position, const std::string& datum) {
    if (state_.running) return;
    // Clearing state_ drops the previous run's status, progress and idle count before the first
    // observer call.
    state_ = QuickStartState{};
    state_.running = true;
    finished_ = false;
    ending_ = false;
    takeReplies_ = true;
    Changed();
    SendCommand(QuickStartCommand(position, datum));
}

void QuickStartSession::SendCommand(const std::string& text) {
    // The results of its sends are not looked at: the polls and the time-out carry the run.
    link_.SendCommand(text);
}

void QuickStartSession::StartTimer(int periodMs) {
    timer_.Start(periodMs, [this] { OnTick(); });
}

void QuickStartSession::OnPacket(const std::string& name, const std::string& text) {
    // While finishing or ending, replies are ignored, so a late status cannot replace the final
    // message or progress.
    if (finished_ || ending_) return;
    if (ReplyBeginsWith(text, "[OK]QJVQUICKSTART")) {
        StartTimer(kPollMs);
        state_.idlePolls = 0;
        Changed();
        return;
    }
    if (ReplyBeginsWith(text, "[??]QJVQUICKSTART")) {
        state_.status = "Quick start failed!";
        // A rejected start stops the timer without calling Finish, so running stays true until
        // Cancel, Reset or Close.
        timer_.Stop();
        Changed();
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
    // Codes that do not reset the count add one per reply, so with one poll a second the 51st
    // reply in a row at code 0 or 1 ends the run.
    state_.idlePolls = meaning.resetsIdle ? 0 : state_.idlePolls + 1;
    if (meaning.progress >= 0) state_.progress = meaning.progress;
    if (meaning.stopsPolling) timer_.Stop();
    state_.closeEnabled = meaning.enablesClose;
    state_.status = meaning.text;
    if (state_.idlePolls > kMaxIdlePolls) {
        state_.status = "Quick start timed out";
        Finish();
    } else if (!meaning.stopsPolling) {
        // Cycle progress applies only with a positive limit and a non-negative count: count 12 of
        // limit 40 shows 30, and 100LL keeps the product in 64 bits.
        if (*limit > 0 && *count >= 0) {
            if (*limit < *count) {
                state_.status = "Cycle count exceeded its limit, QuickStart was aborted";
                Finish();
            } else {
                state_.progress = int(*count * 100LL / *limit);
            }
        }
    }
    Changed();
}

void QuickStartSession::OnTick() {
    if (ending_) {
        // The end waits until the clock reaches endAtMs_ instead of relying on a single tick of
        // the timer.
        if (clock_.NowMs() < endAtMs_) return;
        timer_.Stop();
        ending_ = false;
        state_.running = false;
        Changed();
        return;
    }
    if (!finished_) {
        SendCommand(ZephCommandLine(kQuickStartCommand));
        return;
    }
    // First tick after Finish: stop taking replies and arm the end delay; the ending branch above
    // then closes the run.
    takeReplies_ = false;
    finished_ = false;
    ending_ = true;
    endAtMs_ = clock_.NowMs() + kEndDelayMs;
    StartTimer(kEndDelayMs);
}

void QuickStartSession::Finish() {
    finished_ = true;
    state_.progress = 100;
    StartTimer(kPollMs);
}

void QuickStartSession::Cancel() {
    if (!state_.running) return;
    SendCommand(ZephCommandLine(kQuickStartCommand, "CANCEL"));
    Finish();
    Changed();
}

void QuickStartSession::Reset() {
    if (!state_.running) return;
    SendCommand(ZephCommandLine(kQuickStartCommand, "RESET"));
    Finish();
    Changed();
}

void QuickStartSession::Close() {
    if (!state_.running) return;
    Finish();
    Changed();
}

void QuickStartSession::Changed() {
    observers_.Tell([this](QuickStartSessionObserver& observer) { observer.OnQuickStartState(state_); });
}
