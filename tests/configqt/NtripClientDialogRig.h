#pragma once
// The NTRIP client dialog over a real session and sourcetable fetch: the caster played by two
// scripted transports (the stream's and the list's) on a fake clock and timers, a keyring in a
// map, the profile in an INI file of a temporary folder, a rover whose position the test sets and
// a recording receiver. The dialog is made by MakeDialog and goes before the rest.

#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <memory>

#include "ntrip/qt/CConfigureNtripClientDlg.h"
#include "ntrip/NtripClientSession.h"
#include "ntrip/NtripSourcetableFetch.h"
#include "platform/qt/QtProfileStore.h"
#include "tests/ntrip/NtripClientSessionFixture.h"
#include "tests/support/FakeReceiverLink.h"
#include "tests/support/MapSecretStore.h"
#include "tests/support/RecordingWindow.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestReceiverModel.h"

struct NtripClientDialogRig {
    ~NtripClientDialogRig() { dialog.reset(); }

    // A new dialog in place of the last, as the program's next start would make it.
    void MakeDialog() {
        dialog.reset();
        dialog = std::make_unique<CConfigureNtripClientDlg>(services, session, fetch, secrets, rover, profile,
                                                            clock, &window);
    }
    // Time passes in the session's timer periods, each ending in a tick.
    void Pass(std::chrono::milliseconds span) {
        for (auto left = span; left.count() > 0;
             left -= std::chrono::milliseconds(NtripClientSession::kTickMs)) {
            clock.Advance(std::chrono::milliseconds(NtripClientSession::kTickMs));
            sessionTimer.Fire();
        }
    }

    QTemporaryDir dir;
    QtProfileStore profile{dir.filePath(QStringLiteral("Tessaview.ini"))};
    ScopedQueueRouter router;
    ScriptedPrompter prompter;
    FakeReceiverLink link;
    TestReceiverModel model;
    const ReceiverWindowServices services{router.Router(), link, link, prompter, model};
    FakeClock clock;
    FakeRepeatingTimer sessionTimer;
    FakeRepeatingTimer fetchTimer;
    ScriptedNtripTransport caster;
    ScriptedNtripTransport listCaster;
    RecordingCorrectionSink receiver;
    SettableRover rover;
    NtripClientSession session{caster, sessionTimer, clock, rover, receiver};
    NtripSourcetableFetch fetch{listCaster, fetchTimer, clock};
    MapSecretStore secrets;
    QWidget window;
    std::unique_ptr<CConfigureNtripClientDlg> dialog;
};
