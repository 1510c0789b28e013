#pragma once
// Puts a view's model on screen once after a run of packets: after the event-loop pass that took them
// while the view is visible, or as it is shown (before it paints) when they came while it was hidden
// (a tab behind another), so a hidden view keeps its model current without refilling controls nobody
// sees.

#include <QObject>
#include <QTimer>
#include <functional>

class QEvent;
class QWidget;

class ShownRefresh : public QObject {
  public:
    // show fills the view's controls from its model; the view must outlive this.
    ShownRefresh(QWidget& view, std::function<void()> show);

    // The model changed.
    void Request();
    // A refresh is owed.
    bool IsPending() const { return pending_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Run();

    QWidget& view_;
    std::function<void()> show_;
    QTimer timer_;
    bool pending_ = false;
};
