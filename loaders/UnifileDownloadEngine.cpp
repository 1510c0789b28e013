#include "loaders/UnifileDownloadEngine.h"

#include "loaders/BootLoadProtocol.h"
#include "loaders/BootLoadFunction.h"
#include "loaders/BootLoadReply.h"
#include "loaders/UnifileStateNames.h"
#include "message/TextHelpers.h"

namespace {

const std::vector<std::string> kReplyKeywords{"[BOOTLOADA]", "[VERSION]",      "[PING]",
                                              "[PIOPING]",   "[BOOTLOADPIOB]", "[BOOTLOADB]"};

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
      stateClock_(clock),
      link_(setup_, trace, host),
      states_(*this, Rows(), clock),
      search_(*this, link_, trace, host, clock),
      transfer_(*this, link_, trace, host, clock),
      reopen_(*this, link_, trace, host, clock, kReplyKeywords),
      parseStartMs_(clock.NowMs()) {}

// ---- states, their clock and the timer ----

UnifilePhase* UnifileDownloadEngine::PhaseOf(int state) {
    UnifilePhase* const phases[] = {&states_, &search_.States(), &transfer_.States(), &reopen_.States()};
    for (UnifilePhase* phase : phases)
        if (phase->Owns(state)) return phase;
    return nullptr;
}

void UnifileDownloadEngine::ChangeState(int state) {
    if (state == state_) return;
    trace_.StateMachine(FormatString("state change: %s", UnifileStateNamesOf(state).change));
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

void UnifileDownloadEngine::StopSettling() {
    settleUntilMs_ = -1;
    settled_ = nullptr;
}

void UnifileDownloadEngine::GoTo(int state, Event event) {
    StopSettling();
    ChangeState(state);
    host_.SetTimer(0);
    RunStateMachine(event);
    FireUpTimer();
}

void UnifileDownloadEngine::RunAgain(Event event) {
    RunStateMachine(event);
    FireUpTimer();
}

void UnifileDownloadEngine::FireUpTimer() {
    // An entry action that waits for the port to settle keeps the wait's timer.
    if (settleUntilMs_ >= 0) return;
    host_.SetTimer(0);
    if (state_ == kStateNone) return;
    const int periodMs = state_ <= kPingAfterChangeBaud ? 500 : state_ == kWaitPingBootloadB ? 200 : 1000;
    if (state_ <= kPingAfterChangeBaud)
        trace_.StateMachine(FormatString("FireUpStateMachineTimer() : Start Timer: %u", unsigned(periodMs)));
    else if (state_ == kWaitPingBootloadB)
        trace_.StateMachine(FormatString("FireUpStateMachineTimer() ZephWaitPingBootloadB: Start Timer: %u",
                                         unsigned(periodMs)));
    host_.SetTimer(periodMs);
}

// The entry action of the current state, with a fresh state clock.
void UnifileDownloadEngine::RunStateMachine(Event event) {
    trace_.StateMachine("RunStateMachine resetting m_tlpStateStartTime");
    trace_.StateMachine(FormatString("run fsm -- state: %s, action: %s", UnifileStateNamesOf(state_).run,
                                     UnifileEventName(event)));
    stateClock_.Enter();
    if (UnifilePhase* phase = PhaseOf(state_)) phase->Enter(state_);
}

void UnifileDownloadEngine::OnTimer() {
    if (Settling()) return;
    const int t = stateClock_.ElapsedSeconds();
    trace_.StateMachine(UnifileStateNamesOf(state_).tick);
    trace_.StateMachine(FormatString("TimePassed == %d", t));
    if (UnifilePhase* phase = PhaseOf(state_)) phase->Tick(state_, t);
}

// ---- replies ----

void UnifileDownloadEngine::OnPacket(const std::string& name, const uint8_t* data, size_t size) {
    // While the port changes speed, nothing heard belongs to the next step.
    if (size < name.size() || settleUntilMs_ >= 0) return;
    const uint8_t* body = data + name.size();
    const size_t bodySize = size - name.size();
    std::string text(reinterpret_cast<const char*>(body), bodySize);
    if (name == kBootLoadKeyword || name == kBootLoadPioKeyword) {
        BootLoadReply reply;
        if (reply.Decode(body, bodySize)) transfer_.OnBootLoadReply(name, reply);
    } else if (name == "[BOOTLOADA]") {
        transfer_.OnBootLoadA(text);
    } else if (name == "[VERSION]") {
        transfer_.OnVersion(text);
    } else if (name == "[PING]" || name == "[PIOPING]") {
        UnifilePhase* phase = PhaseOf(state_);
        if (phase == nullptr || !phase->OnPing(state_)) transfer_.OnIoBoardPing();
    } else {
        trace_.EntryExit("ProcRxMessage " + name);
    }
}

void UnifileDownloadEngine::TossPing() {
    trace_.StateMachine("DecodePING in Zeph StateNone mode - tossing it into the bit bucket");
}

// ---- start and end ----

void UnifileDownloadEngine::Start() {
    trace_.EntryExit("OnBtnStarting");
    host_.SetFirmwareLoadActive(true);
    trace_.EntryExit("Add Standard Message Listeners");
    host_.SubscribeKeywords(kReplyKeywords);
    SetImageCount(0);
    retriesLeft_ = kImageRetries;
    // Not errors: a clean download shows no error line.
    protocolError_ = timeoutError_ = false;
    trace_.StateMachine("Clearing Protocol Errors.");
    trace_.StateMachine("Clearing Timeout Errors.");
    file_.reset(std::fopen(setup_.filePath.c_str(), "rb"));
    if (!file_) {
        LoadError("Can't open the file " + setup_.filePath);
        return;
    }
    state_ = -1;
    trace_.StateMachine("OnBtnStarting going to ZephNormalPing");
    GoTo(kNormalPing);
}

void UnifileDownloadEngine::LoadError(const std::string& text) {
    trace_.User("Error : " + text);
    stateClock_.Restart();
    host_.SetFirmwareLoadActive(false);
    RemoveListeners();
    trace_.StateMachine("LoadError going to ZephStateNone");
    ChangeState(kStateNone);
    StopSettling();
    host_.SetTimer(0);
    trace_.User("Did Not Finish All Downloads -- You may now push the Close button");
    host_.SetWindowTitle("Did not Finish All Downline Loads");
}

void UnifileDownloadEngine::Close() {
    trace_.EntryExit("OnBtnClosing");
    trace_.EntryExit("EndDialogWithOkayStatus");
    host_.SetFirmwareLoadActive(false);
    RemoveListeners();
    host_.SetTimer(0);
    state_ = kStateNone;
    StopSettling();
    file_.reset();
    host_.EndDialog(LoaderHost::Outcome::kOk);
}

void UnifileDownloadEngine::RemoveListeners() {
    trace_.EntryExit("Remove Standard Message Listeners");
    host_.UnsubscribeKeywords();
}
