#pragma once
// The list of a traffic pane (the communication pane, the input terminal), kept in step with its
// journal: lines trimmed from the front and appended at the end, each with its arrow image, shown
// as plain text.

#include <QListWidget>

#include "shell/CImageListEx.h"
#include "shell/PaneJournal.h"

class CPaneTrafficList : public QListWidget {
    Q_OBJECT

  public:
    explicit CPaneTrafficList(int controlId, QWidget* parent = nullptr);

    // What PaneJournal::Add returned for the journal's newest line: -1 changes nothing, otherwise
    // that many of the oldest items go and the newest line is appended. The list scrolls to its
    // newest line once per pass of the event loop: a scroll lays out every item, too much for
    // each packet of a fast stream.
    void Follow(const PaneJournal& journal, int trimmed);
    const CImageListEx& Images() const { return images_; }

  private:
    CImageListEx images_;
    bool scrollQueued_ = false;
};
