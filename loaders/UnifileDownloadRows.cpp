// The sequencer's own states, one row each: the loop over the images, the final reset of the I/O
// board and the retry of a failed image.

#include "loaders/UnifileDownloadEngine.h"

namespace {

using Sequencer = UnifileDownloadEngine;
using First = UnifileWait::FirstText;

}  // namespace

const UnifileDownloadEngine::States_::Row UnifileDownloadEngine::kRows[] = {
    {.state = kInitStateMachine, .enter = &Sequencer::EnterInitStateMachine},
    {.state = kStateNone, .onPing = &Sequencer::TossPing, .tick = &Sequencer::StateNoneTick},
    {.state = kSendFinalPioReset,
     .enter = &Sequencer::EnterFinalPioReset,
     .wait =
         {.usb =
              {21,
               "Waiting for reply to reset from the PIO board",
               "Waiting for the PIO board to reply to the final reset, %u of %u seconds so far, Please Stand "
               "By...",
               20,
               First::kUser,
               false,
               {"Timeout expired after waiting 20 seconds for PIORESET to finish"}}},
     .timedOut = &Sequencer::AfterFinalReset},
    {.state = kRetryThisImage, .enter = &Sequencer::EnterRetryThisImage},
    {.state = kRetryResetWait,
     .wait = {.usb = {21, "During Retry, delaying for reset to complete on the GNSS board",
                      "During Retry, delaying %u seconds (of %u) for reset to complete on the GNSS board",
                      20}},
     .timedOut = &Sequencer::ResetIoBoardOnRetry},
    {.state = kRetryPioResetWait,
     .wait = {.usb = {21, "During Retry, waiting for reply to reset from the PIO board",
                      "During Retry, waiting %u seconds (of %u) for reply to reset from the PIO board", 20}},
     .timedOut = &Sequencer::GoToIntermission},
};

std::span<const UnifileDownloadEngine::States_::Row> UnifileDownloadEngine::Rows() { return kRows; }
