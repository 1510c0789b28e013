#pragma once

#include <QDialog>
#include <QString>
#include <memory>
#include <string>

#include "charts/ChartHistorySource.h"
#include "platform/OwnedWorker.h"
#include "platform/WorkerReporter.h"

class MessageRouter;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Charts from a Log File": reads a receiver log into a history of its own on a worker, then
// hands it to the charts, which show it in place of the live history until "Back to Live". The
// live history goes on recording meanwhile. A new read, or closing the program, stops one under way.
class ChartsFromLogDlg : public QDialog, private WorkerReporter {
    Q_OBJECT

  public:
    // The router is the UI thread's; it and the source outlive the dialog.
    ChartsFromLogDlg(MessageRouter& router, ChartHistorySource& source, QWidget* parent);
    ~ChartsFromLogDlg() override;

    // Starts reading the file; false when it cannot start (a read under way is stopped first).
    bool Read(const QString& path);
    bool IsReading() const { return reading_ != nullptr; }
    QString StatusText() const;
    int Progress() const;

  private:
    void OnProgress(int percent) override;
    void OnStatus(const std::string& text) override;
    void OnFinished(bool ok, const std::string& text) override;
    void Browse();
    void UpdateButtons();

    ChartHistorySource& source_;
    QLineEdit* path_;
    QPushButton* read_;
    QPushButton* stop_;
    QPushButton* live_;
    QProgressBar* progress_;
    QLabel* status_;
    // Filled by the job while it runs; the charts' once it ends well.
    std::unique_ptr<ReceiverHistory> reading_;
    QString readingName_;
    // Last: stops before what the job uses goes away.
    OwnedWorker worker_;
};
