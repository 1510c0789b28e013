#pragma once
// The lower part of both conversion dialogs: the progress caption and bar, then a row of an
// optional leading button, Start, Cancel and Exit at the right. Start and Cancel show whether a
// conversion runs; the bar and caption show its reports.

#include <cstdint>
#include <string>

class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QString;
class QWidget;

class RinexJobPanel {
  public:
    struct Ids {
        int caption;
        int progress;
        int start;
        int cancel;
        int exit;
    };

    // The controls are made on dialog, named by the ids, and added to layout; Cancel starts
    // disabled.
    RinexJobPanel(QWidget& dialog, QBoxLayout& layout, const Ids& ids, QPushButton* leading = nullptr);

    QLabel* Caption() const { return caption_; }
    QProgressBar* Bar() const { return bar_; }
    QPushButton* Start() const { return start_; }
    QPushButton* Cancel() const { return cancel_; }
    QPushButton* Exit() const { return exit_; }

    // Start disabled and Cancel enabled while a conversion runs, the other way round when idle.
    void ShowRunning(bool running) const;
    void Show(int position, const QString& caption) const;
    // A progress report, its caption after prefix; nothing for a report the bar does not show.
    void ShowProgress(int64_t bytes, int percent, uint64_t twiceSize, const std::string& prefix = {}) const;

  private:
    QLabel* caption_;
    QProgressBar* bar_;
    QPushButton* start_;
    QPushButton* cancel_;
    QPushButton* exit_;
};
