#pragma once
// The list of a traffic pane (the communication pane, the input terminal), kept in step with its
// journal: lines trimmed from the front and appended at the end, each with its arrow image, shown
// as plain text. It catches up with the journal a few times a second, at once when it takes a key
// or its owner asks, and then scrolls to its newest line: laying out and scrolling for each packet
// of a fast stream costs too much.

#include <QIcon>
#include <QListWidget>
#include <map>
#include <utility>

#include "shell/PaneJournal.h"
#include "shell/PaneJournalBacklog.h"
#include "widgets/CImageListEx.h"
#include "widgets/PacedFlushTimer.h"

class CPaneTrafficList : public QListWidget {
    Q_OBJECT

  public:
    // The journal must outlive the list.
    CPaneTrafficList(const PaneJournal& journal, int controlId, QWidget* parent = nullptr);

    // What PaneJournal::Add returned for the journal's newest line: -1 changes nothing, otherwise
    // that many of the oldest lines went and the newest line is to be appended.
    void Follow(int trimmed);
    // Lists what the journal added and trimmed since the list last caught up.
    void CatchUp();
    bool IsBehind() const { return !backlog_.IsEmpty(); }
    // Empties the list along with its journal.
    void Clear();
    const CImageListEx& Images() const { return images_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const QIcon& IconFor(int image, int selectedImage);

    const PaneJournal& journal_;
    CImageListEx images_;
    PaneJournalBacklog backlog_;
    std::map<std::pair<int, int>, QIcon> icons_;
    PacedFlushTimer catchUpTimer_{[this] { CatchUp(); }};
};
