#pragma once
// The whole program as a user starts it, next to the simulated receiver on a pseudo-terminal (with
// its I/O board, naming its firmware components as a receiver in the field does): the
// frame made through the composition root, connected through its own connection dialog. The
// receiver's stream comes in bursts the test asks for, so each window fills without waiting for
// the receiver's seconds.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

#include "app/TessaviewParts.h"
#include "app/TessaviewProgram.h"
#include "app/TessaviewServices.h"
#include "tests/sim/PtyReceiver.h"
#include "tests/sim/SimIoBoard.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/supportqt/PumpEvents.h"

class CConfigureCOMPortDlg;
class CMainFrame;
class QDialog;
class TabbedView;

class GuideProgramFixture : public ::testing::Test {
  protected:
    static constexpr int kWaitMs = 10000;

    void SetUp() override;
    void TearDown() override;

    // Shows the connection dialog as "Connections" does, types the receiver's port and connects;
    // keepOpen unticks "Close this window when connected".
    void ConnectThroughDialog(bool keepOpen = false);
    CConfigureCOMPortDlg& ConnectionDialog() const;

    // Opens the view as its "Detailed Views" item does; null unless it was shown.
    TabbedView* OpenView(int viewId);
    // A second of position, tracking, measurements and correction-service status from the receiver.
    void StreamSecond();
    // True once the receiver has heard text in a command.
    bool ReceiverHeard(const std::string& text);
    // A path in the test's own temporary folder.
    std::string TempPath(const char* name) const;

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    TessaviewServices services{prompter};
    TessaviewParts parts{services};
    std::unique_ptr<TessaviewProgram> app;
    CMainFrame* frame = nullptr;
    PtyReceiver receiver;
    std::shared_ptr<SimIoBoard> ioBoard;
};
