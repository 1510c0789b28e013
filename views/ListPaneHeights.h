#pragma once
// Keeps the heights of list panes stacked in a docking site shared by the rows each list has
// (PaneHeightShare): shared again when a list gains or loses rows and when the site is resized,
// once the site's layout has settled.

#include <QObject>
#include <QTimer>
#include <vector>

class CListCtrlEx;
class QDockWidget;
class QMainWindow;

class ListPaneHeights : public QObject {
    Q_OBJECT

  public:
    struct ListPane {
        QDockWidget* pane;
        CListCtrlEx* list;  // the pane's window
    };

    // The panes, top to bottom, and their site outlive this.
    ListPaneHeights(QMainWindow& site, std::vector<ListPane> panes, QObject* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Share();

    QMainWindow& site_;
    std::vector<ListPane> panes_;
    QTimer settle_;
};
