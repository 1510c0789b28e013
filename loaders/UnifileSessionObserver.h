#pragma once
// What the multi-image download session tells those who show it: a loader's log, status line,
// progress, messages and end, and the window title, image boxes and firmware-load flag the run
// sets; and the connect search's log, question and end. Every call comes on the UI thread.

#include <string>
#include <vector>

#include "loaders/LoaderSessionObserver.h"
#include "loaders/tables/UnifileImageSelector.h"
#include "loaders/tables/UnifileVersionRows.h"

struct UnifileSessionState {
    // Running from Start until the run is closed; the log keeps the trace's window lines.
    LoaderSessionState run;
    std::string title;
    // The receiver's image versions and the file's image boxes the run was started with, their
    // texts as the run has set them.
    UnifileVersionRows versions;
    std::vector<UnifileCheckBox> boxes;
    bool firmwareLoadActive = false;
};

// The connect search that finds the receiver before the download.
struct UnifileSearchState {
    // From its start until it stops or hands over.
    bool running = false;
    // Its log lines, time-stamped, CR LF after each.
    std::vector<std::string> log;
    // A yes/no question waiting for the user's answer; empty for none.
    std::string question;
    // Found the receiver and waits for the download window.
    bool handedOver = false;
};

class UnifileSessionObserver : public LoaderSessionObserver {
  public:
    // The title, a box's text or the firmware-load flag changed.
    virtual void OnUnifileShown(const UnifileSessionState&) {}
    virtual void OnUnifileSearchLog(const std::string& /*line*/) {}
    // The search stopped, handed over or asks a question.
    virtual void OnUnifileSearch(const UnifileSearchState&) {}
};
