#pragma once
// The list of a traffic pane (the communication pane, the input terminal), kept in step with its
// journal: lines trimmed from the front and appended at the end, each with its arrow image, shown
// as plain text (PaneTrafficModel). It catches up with the journal a few times a second (a steady
// stream by the packet that finds the catch-up due, so its timer sleeps), at once when it takes a
// key or its owner asks: laying out for each packet of a fast stream costs too much. A list
// scrolled to its newest line stays there as lines come; one the user scrolled back keeps its
// lines in view.

#include <QList>
#include <QListView>
#include <QModelIndex>
#include <QString>

#include "shell/PaneJournal.h"
#include "shell/PaneJournalBacklog.h"
#include "shell/PaneTrafficDelegate.h"
#include "shell/PaneTrafficModel.h"
#include "widgets/CImageListEx.h"
#include "widgets/CharacterAdvances.h"
#include "widgets/PacedFlushTimer.h"

class CPaneTrafficList : public QListView {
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

    // The rows listed, and a row's text.
    int RowCount() const { return rows_.rowCount(); }
    QString RowText(int row) const { return rows_.index(row).data().toString(); }
    // The text of the row with the keyboard focus; empty when there is none.
    QString CurrentText() const { return currentIndex().data().toString(); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void doItemsLayout() override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

  private:
    // While the rows shift: their size is known unchanged.
    bool shifting_ = false;
    bool followAfterLayout_ = false;
    const PaneJournal& journal_;
    CImageListEx images_;
    CharacterAdvances advances_;
    PaneTrafficModel rows_;
    PaneTrafficDelegate delegate_;
    PaneJournalBacklog backlog_;
    PacedFlushTimer catchUpTimer_{[this] { CatchUp(); }, PacedFlushTimer::Flush::ByArrivals};
};
