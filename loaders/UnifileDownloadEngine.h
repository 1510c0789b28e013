#pragma once
// Downloads the checked images of a multi-image file one after the other into the receiver's two
// boot loaders (navigation board "[BOOTLOADB]", I/O board "[BOOTLOADPIOB]"): the sequencer of a
// state machine whose timer period is set in every state, driven by the session's timer and the
// receiver's replies. Per image it runs three phases, each an object with its own states: the
// search for the receiver (UnifileSearchPhase), the image's transfer (UnifileTransferPhase) and,
// where the receiver's restart breaks a USB or network link, its re-open (UnifileReopenPhase).
// The sequencer holds what they share (the state and its clock, the link, the port's settling
// pause) and the loop over the images: the next checked image, its count and box, the retry of a
// failed image after resetting both boards where the port allows it, the I/O board's reset after a
// navigation-board image, and the final report. Qt-free; time from the injected clock.

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "loaders/LoaderStateClock.h"
#include "loaders/UnifileBoardLink.h"
#include "loaders/UnifileDownloadHost.h"
#include "loaders/UnifileDownloadSetup.h"
#include "loaders/UnifilePhase.h"
#include "loaders/UnifileReopenPhase.h"
#include "loaders/UnifileSearchPhase.h"
#include "loaders/UnifileSequence.h"
#include "loaders/UnifileState.h"
#include "loaders/UnifileTransferPhase.h"
#include "loaders/tables/UnifileImageSelector.h"
#include "loaders/tables/UnifileImageTable.h"
#include "loaders/tables/UnifileTrace.h"
#include "loaders/tables/UnifileTraceSettings.h"
#include "platform/Clock.h"
#include "platform/UniqueFile.h"

class UnifileDownloadEngine final : private UnifileSequence {
  public:
    using State = UnifileState::Id;
    using enum UnifileState::Id;
    using enum UnifileState::Event;
    static constexpr int kMaxPacketsPerWindow = 7;
    static constexpr int kImageRetries = 3;

    // boxes are the check boxes of the file's table (their images and checked state); settings
    // are read when each image starts, so a new window size applies from the next image.
    UnifileDownloadEngine(UnifileDownloadSetup setup, const UnifileImageTable& table,
                          std::vector<UnifileCheckBox> boxes, const UnifileTraceSettings& settings,
                          UnifileTrace& trace, UnifileDownloadHost& host, const Clock& clock);

    void Start();
    void OnTimer();
    // data starts with the packet's keyword.
    void OnPacket(const std::string& name, const uint8_t* data, size_t size);
    // The user closes the run.
    void Close();

    int CurrentState() const override { return state_; }
    // False once the downloads have ended (with the report or an error); the state is kStateNone
    // then, but also while the receiver's port settles after a speed change.
    bool Running() const { return state_ != kStateNone || settleUntilMs_ >= 0; }
    // Erasing or writing flash: closing now would leave a board without firmware.
    bool Programming() const { return state_ == kWaitErase || state_ == kWaitWrite; }
    int TotalBytes() const { return totalBytes_; }

  private:
    using States_ = UnifilePhaseStates<UnifileDownloadEngine>;
    friend States_;
    static const States_::Row kRows[];
    static std::span<const States_::Row> Rows();

    // The phase whose row the state is; null for none.
    UnifilePhase* PhaseOf(int state);
    // Settling: true while a pause runs (and when it has just ended and run its step).
    bool Settling();
    void StopSettling();
    void RunStateMachine(Event event);
    void FireUpTimer();
    void HandleLoadFailure();
    void CountFinishedImage();
    void SetImageCount(int count);
    void GoToIntermission();
    void InitializeStateMachine();
    void ChooseNextStep();
    void Report();
    void RemoveListeners();

    // UnifileSequence
    void GoTo(int state, Event event = kEventAuto) override;
    void ChangeState(int state) override;
    void Move(int state) override { state_ = state; }
    void RestartClock() override { stateClock_.Restart(); }
    void RunAgain(Event event) override;
    void AfterPortSettles(std::function<void()> then) override;
    void Fatal() override;
    void Refused() override;
    void LoadError(const std::string& text) override;
    void FinishImage() override;
    void LinkBack() override;

    // Rows.
    void NoteWait(const UnifileStateWait& wait, LoaderWaitTurn turn, int t) {
        NoteUnifileWait(trace_, host_, link_.IsUsb(), wait, turn, t);
    }
    void EnterInitStateMachine();
    void EnterFinalPioReset();
    void EnterRetryThisImage();
    void TossPing();
    void StateNoneTick(int t);
    void AfterFinalReset();
    void ResetIoBoardOnRetry();

    UnifileDownloadSetup setup_;
    const UnifileImageTable& table_;
    std::vector<UnifileCheckBox> boxes_;
    const UnifileTraceSettings& settings_;
    UnifileTrace& trace_;
    UnifileDownloadHost& host_;
    const Clock& clock_;
    int state_ = kStateNone;
    LoaderStateClock stateClock_;
    static constexpr int kPortSettleMs = 200;
    int64_t settleUntilMs_ = -1;  // -1: no pause running
    std::function<void()> settled_;
    UnifileBoardLink link_;
    States_ states_;
    UnifileSearchPhase search_;
    UnifileTransferPhase transfer_;
    UnifileReopenPhase reopen_;

    UniqueFile file_;
    int64_t parseStartMs_ = 0;
    int totalBytes_ = 0;
    int imageCount_ = 0;
    int retriesLeft_ = kImageRetries;
    bool sendFinalPioReset_ = false;
    bool finalResetSent_ = false;
    bool protocolError_ = false;
    bool timeoutError_ = false;
};
